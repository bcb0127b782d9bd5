// ExitSaver's steps, in their order, before the process ends.
#include "common/ExitSaver.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ExitSaver, StepsInOrderThenTheProcessEnds) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    f.sys.SetSetting("Keep Log", "True");
    // Showing the cursor adds one to the count, so -3 takes three calls to reach 0, where the loop
    // stops.
    f.sys.cursorCount = -3;
    EXPECT_THROW(ExitSaver(window), fake::ProcessEnded);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Exit Vemo's Screen Saver\r\n\r\n");
    // The whole list is compared, so an added, missing or moved step fails the test. The log line
    // comes first, and ending the process last.
    EXPECT_EQ(f.sys.calls,
              (std::vector<std::string>{"AppendToFile(/fake/windows/VSS.LOG)", "MusicPlayer.Command=stop",
                                        "MusicPlayer.Command=close", "KeyLock.Switch=1",
                                        "ShowCursor(TRUE)=-2", "ShowCursor(TRUE)=-1", "ShowCursor(TRUE)=0",
                                        "SystemParametersInfo(17,1,0)", "EndProcess(0)"}));
}

TEST(ExitSaver, ShowsTheCursorAtLeastOnceAndLogsOnlyForTrue) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    // The match is exact: only "True" turns the log on.
    f.sys.SetSetting("Keep Log", "true");
    // From 4, a loop that tested the count before its first call would make none.
    f.sys.cursorCount = 4;
    EXPECT_THROW(ExitSaver(window), fake::ProcessEnded);
    EXPECT_EQ(f.sys.CallsStartingWith({"ShowCursor"}), std::vector<std::string>{"ShowCursor(TRUE)=5"});
    EXPECT_TRUE(f.sys.appended.empty());
}

} // namespace
