// Ending the saver with the keyboard and the mouse, and the password prompt, on a real X server.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace e2e;

class Input : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    // The face stays near the left edge with Random steps of 1: the pointer is used far from it.
    std::unique_ptr<Process> Start(const std::string& settings) {
        saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n" +
                  settings);
        auto p = saver.Start({"/s"});
        EXPECT_TRUE(saver.WaitForFace()) << p->Stderr();
        return p;
    }
    // The prompt, once the program has handled its showing: it then holds the keyboard, which would give
    // keys typed before to the saver's window.
    std::optional<std::string> WaitForPrompt() {
        auto prompt = saver.WaitForWindowNamed("magic word|Invalid Password");
        if (prompt && !saver.WaitForEventsHandled()) return std::nullopt;
        return prompt;
    }
    bool ExitLogged() { return saver.WaitForLog(" - Exit Vemo's Screen Saver\r\n"); }

    XServer x;
    Saver saver{x};
};

TEST_F(Input, AKeyEndsAnUnprotectedSaver) {
    auto p = Start("");
    saver.Xdotool({"key", "a"});
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged()) << saver.Log();
}

TEST_F(Input, ASecondPointerMoveEndsIt) {
    auto p = Start("");
    saver.Xdotool({"mousemove", "700", "300"});
    // Two moves that come together reach the program as one. (A move when the window appeared under the
    // pointer may have been the first.)
    ASSERT_TRUE(saver.WaitForEventsHandled() || !p->Running());
    saver.Xdotool({"mousemove", "760", "360"});
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged());
}

TEST_F(Input, IgnoreKeyboardLeavesKeysToNothingButAClickStillEnds) {
    auto p = Start("Ignore Keyboard=True\r\n");
    saver.Xdotool({"key", "a", "Return", "space"});
    ASSERT_TRUE(saver.WaitForEventsHandled());
    EXPECT_TRUE(p->Running()) << "keys do nothing";
    saver.Xdotool({"mousemove", "700", "300", "click", "1"});
    EXPECT_EQ(p->Wait(kPatience), 0);
}

TEST_F(Input, TheRightPasswordAtThePromptEndsAProtectedSaver) {
    // "ab" encodes as "A*" (worked out in the unit tests).
    saver.Ini("");
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    auto prompt = WaitForPrompt();
    ASSERT_TRUE(prompt) << "the key opens the prompt";
    EXPECT_TRUE(p->Running());

    saver.Xdotool({"type", "--delay", "30", "wrong"});
    saver.Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] {
        return saver.Xdotool({"getwindowname", *prompt}).output == "Invalid Password!!!\n";
    })) << saver.Xdotool({"getwindowname", *prompt}).output;
    EXPECT_TRUE(saver.WaitForLog(" - Invalid Password Entered\r\n")) << saver.Log();
    EXPECT_TRUE(p->Running());

    saver.Xdotool({"type", "--delay", "30", "AB"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged());
}

// A protection edited by hand to "2": the saver window asks at a key but lets the pointer move, and the
// password store takes it as off, so an empty entry ends the saver.
TEST_F(Input, AProtectionOfTwoAsksAtAKeyButNotAtMovesAndTakesAnEmptyEntry) {
    auto p = Start("PWProtected=2\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    for (const char* x : {"700", "760", "820"}) {
        saver.Xdotool({"mousemove", x, "300"});
        ASSERT_TRUE(saver.WaitForEventsHandled());
    }
    EXPECT_TRUE(p->Running()) << "moves neither end the saver nor ask";
    EXPECT_FALSE(saver.FindWindowNamed("magic word")) << "moves open no prompt";
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(WaitForPrompt()) << "the key opens the prompt";
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged()) << saver.Log();
}

// A character that Windows-1252 lacks (typed on a Cyrillic layout) is part of the entry, which then is no
// password: dropping it would leave "ab", the password.
TEST_F(Input, ACharacterWindows1252LacksIsNotDroppedFromTheEntry) {
    ASSERT_TRUE(MapOnSpareKeys(x.Display(), {"Cyrillic_zhe"}));
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    auto prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    saver.Xdotool({"type", "--delay", "30", "aжb"});
    saver.Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] {
        return saver.Xdotool({"getwindowname", *prompt}).output == "Invalid Password!!!\n";
    })) << "the entry was refused";
    EXPECT_TRUE(p->Running());
    EXPECT_TRUE(saver.WaitForLog(" - Invalid Password Entered\r\n")) << saver.Log();
    saver.Xdotool({"type", "--delay", "30", "ab"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "the password itself still ends the saver";
}

// A password copied with its line's end (from a terminal, a file) and pasted with Ctrl+V: the box takes the
// line, where it refused the paste whole and showed nothing.
TEST_F(Input, APasswordPastedWithItsLineEndIsTakenAsItsLine) {
    ASSERT_TRUE(OnPath("xclip")) << "xclip (one of scripts/dev's test packages) is not installed";
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.dir.Write("copied", "ab\n");
    // xclip holds the clipboard in the foreground until it is killed, with the test.
    Process clipboard({"xclip", "-quiet", "-selection", "clipboard", "-i", saver.dir.File("copied")},
                      saver.Env());
    ASSERT_TRUE(WaitUntil([&] {
        return e2e::Run({"xclip", "-o", "-selection", "clipboard"}, saver.Env(), 5s).output == "ab\n";
    })) << "the clipboard holds the copied line";
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(WaitForPrompt());
    saver.Xdotool({"key", "ctrl+v"});
    ASSERT_TRUE(saver.WaitForEventsHandled() || !p->Running());
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "the pasted password ended the saver";
    EXPECT_TRUE(ExitLogged()) << saver.Log();
}

// As in a Windows password box, Alt+keys type nothing: reaching for a window menu spoils no password. Nor
// does reaching for a desktop shortcut (Super+L, Super+E), which the prompt's hold on the keyboard keeps
// from the desktop.
TEST_F(Input, AltAndSuperKeysTypeNothingIntoThePassword) {
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(WaitForPrompt());
    saver.Xdotool({"key", "--delay", "30", "alt+space", "alt+a", "alt+F4", "super+l", "super+e"});
    saver.Xdotool({"type", "--delay", "30", "AB"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "the password alone was typed";
}

// As on Windows, Enter presses the button that has the focus: on Cancel it gives the saver back, where it
// pressed Okay and took the password typed.
TEST_F(Input, EnterOnTheFocusedCancelOfThePromptGivesTheSaverBack) {
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(WaitForPrompt());
    saver.Xdotool({"type", "--delay", "30", "ab"});
    saver.Xdotool({"key", "--delay", "60", "Tab", "Tab", "Return"}); // Okay, then Cancel
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("magic word") || !p->Running(); }))
        << "the prompt is gone";
    ASSERT_TRUE(p->Running()) << "Cancel, not Okay with the right password";
    ASSERT_TRUE(saver.WaitForEventsHandled());
    EXPECT_TRUE(p->Running());
}

TEST_F(Input, EscapeAtThePromptGivesTheSaverBack) {
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"mousemove", "700", "300", "click", "1"});
    ASSERT_TRUE(WaitForPrompt());
    saver.Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("magic word"); })) << "the prompt is gone";
    EXPECT_TRUE(p->Running());
    saver.Xdotool({"key", "y"});
    EXPECT_TRUE(WaitForPrompt()) << "the next key asks again";
}

// The password box's menu (a right click) takes the keys while it is open, though the prompt holds the
// keyboard: Esc closes the menu and leaves the prompt, which then takes the password.
TEST_F(Input, EscapeInThePasswordBoxsMenuClosesOnlyTheMenu) {
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    auto prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    auto windows = [&] {
        const std::string listed = saver.Xdotool({"search", "--onlyvisible", "--class", "vemosss"}).output;
        return std::count(listed.begin(), listed.end(), '\n');
    };
    const auto before = windows();
    // The box fills the left half of the prompt's first row.
    const std::vector<int> g = saver.WaitForSettledGeometry(*prompt);
    saver.Xdotool(
        {"mousemove", std::to_string(g[0] + g[2] / 4), std::to_string(g[1] + g[3] / 2), "click", "3"});
    ASSERT_TRUE(WaitUntil([&] { return windows() > before; })) << "the menu opens";
    ASSERT_TRUE(saver.WaitForEventsHandled());
    saver.Xdotool({"key", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return windows() < before + 1; })) << "the menu closes";
    ASSERT_TRUE(saver.WaitForEventsHandled());
    EXPECT_TRUE(saver.FindWindowNamed("magic word")) << "the prompt stays";
    saver.Xdotool({"type", "--delay", "30", "AB"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "the prompt took the password";
    EXPECT_TRUE(ExitLogged()) << saver.Log();
}

// Without a window manager nobody draws the prompt's title, which alone says that a password was wrong:
// the prompt shows it at its top, and the top changes when the title does.
TEST_F(Input, WithoutAWindowManagerThePromptShowsItsTitle) {
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"key", "x"});
    auto prompt = WaitForPrompt();
    ASSERT_TRUE(prompt);
    const std::vector<int> g = saver.WaitForSettledGeometry(*prompt);
    // Above the box and the buttons, which begin 120 twips down (8 pixels here).
    const QRect top(g[0], g[1], g[2], 8);
    QImage asking;
    ASSERT_TRUE(saver.WaitForStillArea(top, 300ms, &asking));
    EXPECT_FALSE(OneColour(asking)) << "the title shows";
    saver.Xdotool({"type", "--delay", "30", "wrong"});
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] {
        return saver.Xdotool({"getwindowname", *prompt}).output == "Invalid Password!!!\n";
    }));
    EXPECT_TRUE(WaitUntil([&] { return saver.Screenshot().copy(top) != asking; })) << "the new title shows";
    EXPECT_TRUE(p->Running());
}

// The wheel is a pair of buttons: a turn either way counts as a button pressed, without a pointer move.
TEST_F(Input, AWheelTurnEndsTheSaverOrAsksLikeAButton) {
    for (const char* button : {"4", "5"}) {
        auto p = Start("");
        saver.Xdotool({"click", button});
        EXPECT_EQ(p->Wait(kPatience), 0) << "button " << button;
    }
    auto p = Start("PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    saver.Xdotool({"click", "4"});
    EXPECT_TRUE(WaitForPrompt()) << "with protection the wheel opens the prompt";
}

// The second picture's wait rests until something happens: a key, a click or the pointer moving away ends
// the saver at once, long before the wait is over.
TEST_F(Input, InputDuringTheSecondPicturesWaitEndsTheSaverAtOnce) {
    const std::vector<std::vector<std::string>> inputs = {
        {"key", "a"}, {"mousemove", "700", "300", "sleep", "0.2", "mousemove", "760", "360"}, {"click", "1"}};
    for (const auto& input : inputs) {
        SCOPED_TRACE(input[0]);
        Saver waiting{x};
        waiting.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\n"
                    "Time4Pic2=30\r\n");
        auto p = waiting.Start({"/s"});
        ASSERT_TRUE(waiting.WaitForWindow()) << p->Stderr();
        ASSERT_TRUE(waiting.WaitForEventsHandled()) << "the saver runs its ticks";
        ASSERT_TRUE(waiting.WaitForTheSecondPicturesWait()) << "no edge event seen";
        waiting.Xdotool(input);
        EXPECT_EQ(p->Wait(3s), 0) << "the saver ended during the wait";
        EXPECT_TRUE(waiting.WaitForLog(" - Exit Vemo's Screen Saver\r\n")) << waiting.Log();
    }
}

} // namespace
