/*
 * Keeps the process-wide pointer to the platform in use, without owning it; calling Current while
 * it is null ends the process.
 */
#include "platform/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
Platform* installed = nullptr;
}

Platform& Current() {
    if (!installed) {
        std::fputs("vemosss: no platform installed\n", stderr);
        std::abort();
    }
    return *installed;
}

Platform* Install(Platform* platform) {
    Platform* previous = installed;
    installed = platform;
    return previous;
}

} // namespace platform
