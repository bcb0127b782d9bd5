/*
 * Checks the text of a log line, the file it goes to and the conditions under which it is written.
 * The fake platform keeps appended text by path and has a clock that the tests move by hand, so
 * whole file contents can be compared. WriteLogLine writes regardless of the Keep Log switch,
 * while LogIfKept and LogLineForLater look at it first.
 */
#include "store/EventLog.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

// The month comes first and every part is padded with zeros. A message that contains the separator
// itself is written unchanged.
TEST(FormatLogLine, DateTimeAndMessage) {
    EXPECT_EQ(FormatLogLine({2026, 3, 7, 9, 5, 2}, "Start Vemo's Screen Saver"),
              "03-07-2026 - 09:05:02 - Start Vemo's Screen Saver\r\n");
    EXPECT_EQ(FormatLogLine({1999, 12, 31, 23, 59, 59}, "a - b - c"),
              "12-31-1999 - 23:59:59 - a - b - c\r\n");
}

// Each event is its formatted line plus one more line end, so an empty line follows every entry.
TEST(WriteLogLine, TwoEventsGiveFourLinesInTheDefaultFile) {
    fake::Installed f;
    WriteLogLine("one");
    f.sys.now.second = 3;
    WriteLogLine("two");
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - one\r\n\r\n03-07-2026 - 09:05:03 - two\r\n\r\n");
}

TEST(WriteLogLine, GoesToLogFileWhenSet) {
    fake::Installed f;
    f.sys.SetSetting("Log File", "/tmp/my.log");
    WriteLogLine("x");
    // Looks with count because operator[] would create the entry, and the count of 1 expected
    // below would then prove nothing.
    EXPECT_EQ(f.sys.appended.count("/fake/windows/VSS.LOG"), 0u);
    EXPECT_EQ(f.sys.appended["/tmp/my.log"], "03-07-2026 - 09:05:02 - x\r\n\r\n");
    // An empty Log File means the default file again, just like an absent one.
    f.sys.SetSetting("Log File", "");
    WriteLogLine("y");
    EXPECT_EQ(f.sys.appended.count("/fake/windows/VSS.LOG"), 1u);
}

TEST(WriteLogLine, AnUnwritableLogIsReportedAndSkipped) {
    fake::Installed f;
    f.sys.failAppend = true;
    WriteLogLine("x");
    ASSERT_EQ(f.sys.problems.size(), 1u);
    EXPECT_NE(f.sys.problems[0].find("Read-only"), std::string::npos);
}

TEST(LogIfKept, OnlyForExactlyTrue) {
    fake::Installed f;
    // Near misses in case, spelling and punctuation all leave the log off.
    for (const char* value : {"true", "TRUE", "1", "True.", ""}) {
        f.sys.SetSetting("Keep Log", value);
        LogIfKept("x");
    }
    EXPECT_TRUE(f.sys.appended.empty());
    f.sys.SetSetting("Keep Log", "True");
    LogIfKept("x");
    EXPECT_EQ(f.sys.appended.size(), 1u);
}

// Decided when made, written when called: the settings may have changed in between, the time has.
TEST(LogLineForLater, TakesTheSwitchAndTheFileWhenMadeAndTheTimeWhenWritten) {
    fake::Installed f;
    f.sys.SetSetting("Keep Log", "true");
    EXPECT_FALSE(LogLineForLater("x")) << "only exactly True logs";
    f.sys.SetSetting("Keep Log", "True");
    f.sys.SetSetting("Log File", "/tmp/first.log");
    const std::function<void()> later = LogLineForLater("Exit Vemo's Screen Saver");
    ASSERT_TRUE(later);
    EXPECT_TRUE(f.sys.appended.empty()) << "nothing written when made";
    f.sys.SetSetting("Keep Log", "False");
    f.sys.SetSetting("Log File", "/tmp/second.log");
    f.sys.now.second = 9;
    later();
    EXPECT_EQ(f.sys.appended["/tmp/first.log"], "03-07-2026 - 09:05:09 - Exit Vemo's Screen Saver\r\n\r\n");
    EXPECT_EQ(f.sys.appended.count("/tmp/second.log"), 0u);
}

TEST(WindowsDirWithSlash, AlwaysEndsInTheSeparator) {
    fake::Installed f;
    EXPECT_EQ(WindowsDirWithSlash(), "/fake/windows/");
    // A directory that already ends in the separator does not get a second one.
    f.sys.windowsDir = "/";
    EXPECT_EQ(WindowsDirWithSlash(), "/");
}

} // namespace
