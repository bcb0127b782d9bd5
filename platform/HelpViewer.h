// Windows Help without Windows: the program's help book (HTML) in a help window of its own.
#pragma once

#include <string>

namespace platform {

// Carries out one WinHelp command on the help book `file`. False when the book cannot be read.
bool ShowHelp(const std::string& file, unsigned command, unsigned long context, const std::string& key);

} // namespace platform
