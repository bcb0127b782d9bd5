// Keeping what the program holds out of core files.
#pragma once

namespace platform {

// From now on a crash of this process writes no core file, and no other process of the user may read its
// memory: it may hold a password that was typed.
void KeepOutOfCoreFiles();

} // namespace platform
