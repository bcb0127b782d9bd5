/*
 * Checks how the command line picks a start mode and what each start then does. ArgumentString
 * turns argv into one string, DispatchArgument maps that string to a StartMode, and
 * HostWindowArgument reads the window id out of the hosted forms. The EntryRoutine tests run the
 * whole start against a fake platform, which must be installed before the call, and then compare
 * the log text and the recorded calls.
 */
#include "startup/EntryRoutine.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

// The whole string has to match, so a blank before or after is enough to refuse it. Both cases of
// the one-letter switches are listed, but --ROOT is refused. An id must be a nonzero number of at
// most 32 bits: 4294967296 is one too large, and 0x has no digits.
TEST(DispatchArgument, WholeCaseSensitiveMatch) {
    struct Case {
        const char* arguments;
        StartMode mode;
    };
    for (Case c : {Case{"/s", StartMode::Saver},
                   Case{"/S", StartMode::Saver},
                   Case{"", StartMode::Saver},
                   Case{"/c", StartMode::Settings},
                   Case{"/C", StartMode::Settings},
                   Case{"/s:1234", StartMode::Nothing},
                   Case{" /s", StartMode::Nothing},
                   Case{"/s ", StartMode::Nothing},
                   Case{"/p", StartMode::Nothing},
                   Case{"/x", StartMode::Nothing},
                   Case{"/c extra", StartMode::Nothing},
                   Case{"/c:42", StartMode::Nothing},
                   Case{"-s", StartMode::Nothing},
                   Case{"--root", StartMode::Hosted},
                   Case{"-root", StartMode::Hosted},
                   Case{"--window-id 4194311", StartMode::Hosted},
                   Case{"-window-id 0x40000A", StartMode::Hosted},
                   Case{"--root extra", StartMode::Nothing},
                   Case{"--ROOT", StartMode::Nothing},
                   Case{"--window-id", StartMode::Nothing},
                   Case{"--window-id ", StartMode::Nothing},
                   Case{"--window-id 0", StartMode::Nothing},
                   Case{"--window-id 0x", StartMode::Nothing},
                   Case{"--window-id 12 ", StartMode::Nothing},
                   Case{"--window-id -5", StartMode::Nothing},
                   Case{"--window-id 4294967296", StartMode::Nothing},
                   Case{"--window-id=5", StartMode::Nothing}})
        EXPECT_EQ(DispatchArgument(c.arguments), c.mode) << '"' << c.arguments << '"';
}

// Zero can stand for the root without confusion because DispatchArgument refuses 0 as a window id.
// An argument that is not a hosted form gives nullopt, not 0.
TEST(HostWindowArgument, RootIsZeroAndIdsAreDecimalOrHex) {
    EXPECT_EQ(HostWindowArgument("--root"), 0u);
    EXPECT_EQ(HostWindowArgument("-root"), 0u);
    EXPECT_EQ(HostWindowArgument("--window-id 4194311"), 4194311u);
    EXPECT_EQ(HostWindowArgument("-window-id 0x40000a"), 0x40000Au);
    EXPECT_EQ(HostWindowArgument("--window-id 0XFFFFFFFF"), 0xFFFFFFFFu);
    EXPECT_EQ(HostWindowArgument("/s"), std::nullopt);
}

TEST(EntryRoutine, HostedLogsAndLoadsAsTheSaverDoes) {
    fake::Installed f;
    f.sys.SetSetting("Keep Log", "True");
    EXPECT_EQ(EntryRoutine("--root", {}), StartMode::Hosted);
    // The fake clock's single-digit month, day, hour, minute and second must come out padded to
    // two digits. If nothing was logged, the map lookup yields an empty string and the comparison
    // fails.
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Start Vemo's Screen Saver\r\n\r\n");
    // The filter keeps the recorded order, so this also checks that the window is shown before it
    // is repositioned. The saver test below expects the same three calls.
    EXPECT_EQ(f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized", "SetWindowPos"}),
              (std::vector<std::string>{"SystemParametersInfo(17,0,0)", "ShowMaximized",
                                        "SetWindowPos(-1,0,0,0,0,3)"}));
}

TEST(ArgumentString, JoinsWhatFollowsTheProgramName) {
    // Writable arrays, since argv holds char* and a string literal does not convert to that.
    char p[] = "vemosss", a[] = "/c", b[] = "extra", blank[] = " /s", empty[] = "";
    char* one[] = {p, a};
    char* two[] = {p, a, b};
    char* lead[] = {p, blank};
    char* none[] = {p};
    char* emptyArg[] = {p, empty};
    EXPECT_EQ(ArgumentString(2, one), "/c");
    EXPECT_EQ(ArgumentString(3, two), "/c extra");
    // The leading blank must survive, because DispatchArgument refuses " /s" while it accepts
    // "/s".
    EXPECT_EQ(ArgumentString(2, lead), " /s");
    // No argument and an empty argument give the same string, which DispatchArgument maps to the
    // saver.
    EXPECT_EQ(ArgumentString(1, none), "");
    EXPECT_EQ(ArgumentString(2, emptyArg), "");
}

TEST(EntryRoutine, RefusedArgumentDoesNothing) {
    fake::Installed f;
    // Logging is switched on so that the empty log below shows the refusal itself kept it empty,
    // not a setting.
    f.sys.SetSetting("Keep Log", "True");
    bool started = false;
    EXPECT_EQ(EntryRoutine("/x", [&](StartMode) { started = true; }), StartMode::Nothing);
    EXPECT_FALSE(started);
    EXPECT_TRUE(f.sys.appended.empty());
    EXPECT_TRUE(f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized"}).empty());
}

TEST(EntryRoutine, SaverStepsInOrder) {
    fake::Installed f;
    f.sys.SetSetting("Keep Log", "True");
    int passes = 0;
    f.sys.onMessagePass = [&] { ++passes; };
    EXPECT_EQ(EntryRoutine("/s", {}), StartMode::Saver);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Start Vemo's Screen Saver\r\n\r\n");
    auto calls = f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized", "SetWindowPos"});
    EXPECT_EQ(calls, (std::vector<std::string>{"SystemParametersInfo(17,0,0)", "ShowMaximized",
                                               "SetWindowPos(-1,0,0,0,0,3)"}));
    // ASSERT leaves the test here when no window was created, before the next line would follow a
    // null pointer.
    ASSERT_NE(f.sys.lastSaverWindow, nullptr);
    EXPECT_TRUE(f.sys.lastSaverWindow->topmost);
    // The handler runs at each message pass, so the whole saver start must make exactly one.
    EXPECT_EQ(passes, 1);
}

} // namespace
