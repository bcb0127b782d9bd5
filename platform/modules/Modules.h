// Modules of the program's own: small shared objects that bring a large library (ImageMagick, SDL's audio,
// SDL_mixer with its synthesiser, libcdio) only when a file or a sound needs it, so that the program starts
// without them. Each module hands out one table of the library functions the program calls.
#pragma once

#include "platform/interface/Result.h"

#include <string>

namespace platform {

// Where the modules are: in the program's own folder for them when installed (<prefix>/libexec/vemosss,
// as the build names it), else beside the program ("modules", the build tree).
std::string ModuleDirectory();

// The table that module `name` (a file name without ".so") hands out through its function `entry`,
// loading the module on first use; the reason when it cannot be had. Where the module's libraries use
// OpenMP (the synthesiser, ImageMagick), the calling thread is told to run its parallel loops on itself:
// the program has no work for a pool of threads. Such modules are asked for on the user-interface thread.
Result<const void*> ModuleTable(const std::string& name, const char* entry);

} // namespace platform
