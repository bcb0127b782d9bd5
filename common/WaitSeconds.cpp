#include "common/WaitSeconds.h"

#include "platform/Win.h"

void WaitSeconds(float seconds) {
    constexpr double kSecondsPerDay = 24.0 * 60 * 60;
    double start = win::Timer();
    while (win::Timer() - start < seconds) {
        win::DoEvents();
        if (win::Timer() < start) start -= kSecondsPerDay;
    }
}
