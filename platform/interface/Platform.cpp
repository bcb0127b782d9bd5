#include "platform/interface/Platform.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
// Set and put back only by Installation, whose owner decides how long a platform serves.
Platform* installed = nullptr;
} // namespace

Platform& Current() {
    if (!installed) {
        std::fputs("vemosss: no platform installed\n", stderr);
        std::abort();
    }
    return *installed;
}

Installation::Installation(Platform& platform) : previous_(installed) {
    installed = &platform;
}

Installation::~Installation() {
    installed = previous_;
}

void Platform::ReportProblemOnce(const std::string& subject, std::string_view message) {
    if (reportedOnce_.insert(subject).second) ReportProblem(message);
}

} // namespace platform
