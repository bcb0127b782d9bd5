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

void Install(Platform* platform) {
    installed = platform;
}

} // namespace platform
