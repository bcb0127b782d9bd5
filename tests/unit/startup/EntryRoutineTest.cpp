/*
 * Checks how the argument string picks a start mode, how a host window id is read from it or
 * refused with a reason, and what a start then does to the platform. The parsing functions are
 * pure and are fed tables of literal strings. The EntryRoutine tests each install a fresh fake
 * platform, turn Keep Log on, run one start, and then compare the log text and the recorded
 * platform calls. The saver that a start makes is handed back through the caller's Opened, so an
 * empty opened.saver shows that no saver was made.
 */
#include "startup/EntryRoutine.h"
#include "saver/SaverState.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(DispatchArgument, WholeCaseSensitiveMatch) {
    struct Case {
        const char* arguments;
        StartMode mode;
    };
    // The whole string has to match, blanks included: "/s" starts the saver, but " /s" and "/s "
    // do nothing. Both cases of the slash letters are accepted, while "--ROOT" is not. An empty
    // string counts as a saver start, not as an unknown argument. The window-id option is
    // recognised only when a blank follows its name, so "--window-idx 5" and "--window-id=5" fall
    // through to Nothing instead of being refused.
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
                   Case{"--window-idx 5", StartMode::Nothing},
                   Case{"--window-id=5", StartMode::Nothing}})
        EXPECT_EQ(DispatchArgument(c.arguments), c.mode) << '"' << c.arguments << '"';
}

// The window-id option with no usable window is an error, said and not started: never a silent nothing.
TEST(HostWindowProblem, AnUnusableWindowIdIsRefusedWithItsReason) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    // The id must be used up to its last character, so "12 " and "1e3" fail although they begin
    // with digits, and "0x" fails for having no digit after the prefix. 4294967296 is 2^32, one
    // more than the largest id that fits 32 bits. An option followed by nothing, or by a single
    // blank, gets the other message, which repeats the option with as many dashes as were typed.
    for (Case c : {Case{"--window-id 0", "\"0\" is not a window id"},
                   Case{"--window-id -5", "\"-5\" is not a window id"},
                   Case{"--window-id 0xZZ", "\"0xZZ\" is not a window id"},
                   Case{"--window-id 99999999999", "\"99999999999\" is not a window id"},
                   Case{"--window-id 4294967296", "\"4294967296\" is not a window id"},
                   Case{"--window-id 0x", "\"0x\" is not a window id"},
                   Case{"--window-id 12 ", "\"12 \" is not a window id"},
                   Case{"-window-id 1e3", "\"1e3\" is not a window id"},
                   Case{"--window-id", "--window-id needs the id of the window"},
                   Case{"--window-id ", "--window-id needs the id of the window"},
                   Case{"-window-id", "-window-id needs the id of the window"}}) {
        EXPECT_EQ(DispatchArgument(c.arguments), StartMode::Refused) << c.arguments;
        const std::optional<std::string> problem = HostWindowProblem(c.arguments);
        // Stops the test here when there is no message, because the next lines dereference it.
        ASSERT_TRUE(problem) << c.arguments;
        // Searching backwards from position 0 can only match at the very start, so this is a
        // "begins with" check.
        EXPECT_EQ(problem->rfind(c.says, 0), 0u) << c.arguments << ": " << *problem;
        EXPECT_NE(problem->find("decimal or 0x hexadecimal"), std::string::npos) << *problem;
    }
    // Anything that is not a refused window id has no problem to tell, including arguments that
    // start nothing, such as "/x" and "--window-id=5".
    for (const char* fine :
         {"--window-id 4194311", "-window-id 0x40000A", "--root", "/s", "/x", "--window-id=5"})
        EXPECT_FALSE(HostWindowProblem(fine)) << fine;
}

TEST(EntryRoutine, AnUnusableWindowIdOpensNothingAndLogsNothing) {
    fake::Installed f;
    // Logging is switched on so that the empty log below is due to the refusal and not to the
    // setting.
    f.sys.SetSetting("Keep Log", "True");
    Opened opened;
    bool started = false;
    EXPECT_EQ(EntryRoutine("--window-id 0", opened, [&](StartMode) { started = true; }), StartMode::Refused);
    EXPECT_FALSE(started);
    EXPECT_FALSE(opened.saver);
    EXPECT_TRUE(f.sys.appended.empty());
}

// The root window reads as 0, the same value an id of 0 would give, and an argument without a host
// window reads as no value at all. Callers must therefore test for a value before comparing with
// 0. Hex digits and the x of the prefix may be in either case.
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
    Opened opened;
    // The start callback may be empty, as it is here.
    EXPECT_EQ(EntryRoutine("--root", opened, {}), StartMode::Hosted);
    ASSERT_TRUE(opened.saver) << "the caller owns the saver";
    EXPECT_EQ(&opened.saver->window, f.sys.lastSaverWindow);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Start Vemo's Screen Saver\r\n\r\n");
    // The same three calls in the same order as SaverStepsInOrder expects for "/s"; the two lists
    // have to change together.
    EXPECT_EQ(f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized", "SetWindowPos"}),
              (std::vector<std::string>{"SystemParametersInfo(17,0,0)", "ShowMaximized",
                                        "SetWindowPos(-1,0,0,0,0,3)"}));
}

// The program name is skipped and the rest is joined with single blanks. Blanks inside an argument
// are kept, so " /s" stays as it is and DispatchArgument then finds no match. No argument and one
// empty argument both give "", which starts the saver.
TEST(ArgumentString, JoinsWhatFollowsTheProgramName) {
    // Writable arrays, because string literals do not convert to the char* elements of an argv.
    char p[] = "vemosss", a[] = "/c", b[] = "extra", blank[] = " /s", empty[] = "";
    char* one[] = {p, a};
    char* two[] = {p, a, b};
    char* lead[] = {p, blank};
    char* none[] = {p};
    char* emptyArg[] = {p, empty};
    EXPECT_EQ(ArgumentString(2, one), "/c");
    EXPECT_EQ(ArgumentString(3, two), "/c extra");
    EXPECT_EQ(ArgumentString(2, lead), " /s");
    EXPECT_EQ(ArgumentString(1, none), "");
    EXPECT_EQ(ArgumentString(2, emptyArg), "");
}

TEST(EntryRoutine, RefusedArgumentDoesNothing) {
    fake::Installed f;
    f.sys.SetSetting("Keep Log", "True");
    bool started = false;
    Opened opened;
    EXPECT_EQ(EntryRoutine("/x", opened, [&](StartMode) { started = true; }), StartMode::Nothing);
    EXPECT_FALSE(opened.saver);
    EXPECT_FALSE(started);
    EXPECT_TRUE(f.sys.appended.empty());
    EXPECT_TRUE(f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized"}).empty());
}

TEST(EntryRoutine, SaverStepsInOrder) {
    fake::Installed f;
    f.sys.SetSetting("Keep Log", "True");
    int passes = 0;
    // Counts the times the start lets waiting messages through; exactly one pass is expected.
    f.sys.onMessagePass = [&] { ++passes; };
    Opened opened;
    EXPECT_EQ(EntryRoutine("/s", opened, {}), StartMode::Saver);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Start Vemo's Screen Saver\r\n\r\n");
    auto calls = f.sys.CallsStartingWith({"SystemParametersInfo", "ShowMaximized", "SetWindowPos"});
    EXPECT_EQ(calls, (std::vector<std::string>{"SystemParametersInfo(17,0,0)", "ShowMaximized",
                                               "SetWindowPos(-1,0,0,0,0,3)"}));
    ASSERT_NE(f.sys.lastSaverWindow, nullptr);
    EXPECT_TRUE(f.sys.lastSaverWindow->topmost);
    EXPECT_EQ(passes, 1);
    ASSERT_TRUE(opened.saver);
    EXPECT_EQ(&opened.saver->window, f.sys.lastSaverWindow) << "each start makes its own saver";
}

} // namespace
