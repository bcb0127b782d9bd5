/*
 * Runs ExitSaver, WaitSeconds and CenterForm against a fake platform that records calls and moves
 * its own clock with each message pass. Nothing really waits, and the process is not ended. Each
 * test installs the fake first, because WaitSeconds is given no platform and works on the
 * installed one.
 */
#include "common/CenterForm.h"
#include "common/ExitSaver.h"
#include "common/WaitSeconds.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(ExitSaver, StepsInOrderThenTheProcessEnds) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    f.sys.SetSetting("Keep Log", "True");
    f.sys.cursorCount = -3;
    // The fake's end of the process is an exception, so the test goes on and can look at the
    // recorded calls.
    EXPECT_THROW(ExitSaver(window), fake::ProcessEnded);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Exit Vemo's Screen Saver\r\n\r\n");
    EXPECT_EQ(f.sys.calls,
              (std::vector<std::string>{"AppendToFile(/fake/windows/VSS.LOG)", "MusicPlayer.Command=stop",
                                        "MusicPlayer.Command=close", "KeyLock.Switch=1",
                                        "ShowCursor(TRUE)=-2", "ShowCursor(TRUE)=-1", "ShowCursor(TRUE)=0",
                                        "SystemParametersInfo(17,1,0)", "EndProcess(0)"}));
}

TEST(ExitSaver, ShowsTheCursorAtLeastOnceAndLogsOnlyForTrue) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    f.sys.SetSetting("Keep Log", "true");
    // The count is already above zero, yet one call is still made, taking it to 5. The setting
    // "true" in lower case does not switch the log on.
    f.sys.cursorCount = 4;
    EXPECT_THROW(ExitSaver(window), fake::ProcessEnded);
    EXPECT_EQ(f.sys.CallsStartingWith({"ShowCursor"}), std::vector<std::string>{"ShowCursor(TRUE)=5"});
    EXPECT_TRUE(f.sys.appended.empty());
}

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
    // Six passes of 0.25 seconds make 1.5.
    WaitSeconds(1.5f);
    EXPECT_EQ(f.sys.messagePasses, 6);
}

// Each pass may rest until a message comes, but never past the end of the wait: a pause in which nothing
// happens costs nothing.
TEST(WaitSeconds, EachPassRestsAtMostUntilTheTimeIsUp) {
    fake::Installed f;
    f.sys.secondsPerMessagePass = 0.5;
    // The time left before each pass is 1.25, 0.75 and 0.25; the third pass oversteps the end, and
    // no fourth follows.
    WaitSeconds(1.25f);
    EXPECT_EQ(f.sys.messageWaits, (std::vector<double>{1.25, 0.75, 0.25}));
}

TEST(WaitSeconds, AcrossMidnightRestsNoLongerThanTheWait) {
    fake::Installed f;
    // The first pass takes the clock past midnight to 0.25, with half a second still to wait.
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
    // Half a second lies before midnight and 1.5 after it: eight passes of 0.25.
    f.sys.timeOfDay = 86399.5;
    f.sys.secondsPerMessagePass = 0.25;
    WaitSeconds(2);
    EXPECT_EQ(f.sys.messagePasses, 8);
    EXPECT_NEAR(f.sys.timeOfDay, 1.5, 1e-9);
}

TEST(CenterForm, CentresANormalWindowAndLeavesAMaximisedOne) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    window.width = 200;
    window.height = 100;
    CenterForm(window);
    EXPECT_EQ(window.left, 220);
    EXPECT_EQ(window.top, 190);
    // A window that is not normal must keep the position it has.
    window.normal = false;
    window.left = window.top = 7;
    CenterForm(window);
    EXPECT_EQ(window.left, 7);
    EXPECT_EQ(window.top, 7);
}

} // namespace
