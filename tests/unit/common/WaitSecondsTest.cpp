// WaitSeconds keeps processing window messages for the time asked, across midnight too.
#include "common/WaitSeconds.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(WaitSeconds, ZeroOrNegativeProcessesNothing) {
    fake::Installed f;
    f.sys.secondsPerMessagePass = 0.01;
    WaitSeconds(0);
    WaitSeconds(-2);
    EXPECT_EQ(f.sys.messagePasses, 0);
}

TEST(WaitSeconds, KeepsProcessingMessagesForTheTime) {
    fake::Installed f;
    f.sys.secondsPerMessagePass = 0.25;
    WaitSeconds(1.5f);
    EXPECT_EQ(f.sys.messagePasses, 6);
}

// Each pass may rest until a message comes, but never past the end of the wait: a pause in which nothing
// happens costs nothing.
TEST(WaitSeconds, EachPassRestsAtMostUntilTheTimeIsUp) {
    fake::Installed f;
    f.sys.secondsPerMessagePass = 0.5;
    WaitSeconds(1.25f);
    EXPECT_EQ(f.sys.messageWaits, (std::vector<double>{1.25, 0.75, 0.25}));
}

TEST(WaitSeconds, AcrossMidnightRestsNoLongerThanTheWait) {
    fake::Installed f;
    f.sys.timeOfDay = 86399.75;
    f.sys.secondsPerMessagePass = 0.5;
    WaitSeconds(1);
    ASSERT_EQ(f.sys.messageWaits.size(), 2u);
    EXPECT_DOUBLE_EQ(f.sys.messageWaits[0], 1.0);
    // After midnight the clock reads less than at the start: the rest is still the time left.
    EXPECT_LE(f.sys.messageWaits[1], 1.0);
}

TEST(WaitSeconds, AcrossMidnightLastsTheRequestedTime) {
    fake::Installed f;
    f.sys.timeOfDay = 86399.5;
    f.sys.secondsPerMessagePass = 0.25;
    WaitSeconds(2);
    EXPECT_EQ(f.sys.messagePasses, 8);
    EXPECT_NEAR(f.sys.timeOfDay, 1.5, 1e-9);
}

} // namespace
