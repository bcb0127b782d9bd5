#include "common/WaitSeconds.h"

#include "platform/interface/WindowsApi.h"

#include <algorithm>

void WaitSeconds(float seconds) {
    constexpr double kSecondsPerDay = 24.0 * 60 * 60;
    double start = win::Timer();
    while (win::Timer() - start < seconds) {
        // Resting until a message comes or the time is up: a pause costs what its messages cost.
        win::DoEvents(std::min<double>(seconds, seconds - (win::Timer() - start)));
        if (win::Timer() < start) start -= kSecondsPerDay;
    }
}
