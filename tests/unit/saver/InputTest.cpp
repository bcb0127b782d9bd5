/*
 * Checks how key presses, clicks and pointer moves end the saver, open the password prompt or do
 * nothing, depending on the settings. Input builds a saver whose prompt is a counter, and Do turns
 * the effect of one call into an Outcome. Pointer tests make several moves on one Input, because
 * HandlePointerMove keeps the last position and a move count in saver.state between calls.
 */
#include "saver/Input.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

enum class Outcome { Nothing, Exit, Prompt };

struct Input {
    Input() : window(f.sys), saver(window) {
        saver.openPasswordPrompt = [this] { ++prompts; };
    }
    // What one call did.
    template <typename F> Outcome Do(F&& f) {
        const int before = prompts;
        try {
            f();
        } catch (const fake::ProcessEnded&) {
            // The fake throws where the process would end, so a test can go on and use the same
            // Input after an exit.
            return Outcome::Exit;
        }
        return prompts > before ? Outcome::Prompt : Outcome::Nothing;
    }
    Outcome Key() {
        return Do([&] { EndOrAsk(saver, setting::kIgnoreKeyboard); });
    }
    Outcome Click() {
        return Do([&] { EndOrAsk(saver, setting::kIgnoreMouse); });
    }
    Outcome Move(float x, float y) {
        return Do([&] { HandlePointerMove(saver, x, y); });
    }
    fake::Installed f;
    fake::SaverWindow window;
    Saver saver;
    int prompts = 0;
};

TEST(EndOrAsk, SettingsTable) {
    struct Case {
        const char* ignoreKeyboard;
        const char* ignoreMouse;
        const char* protection;
        Outcome key, click;
    };
    // Ignoring needs exactly True, so true still exits, and it comes before protection: an ignored
    // click does nothing even with PWProtected 1. For input that counts, an empty or 0 protection
    // exits and other values, even yes, prompt.
    for (Case c :
         {Case{"", "", "", Outcome::Exit, Outcome::Exit}, Case{"", "", "0", Outcome::Exit, Outcome::Exit},
          Case{"", "", "1", Outcome::Prompt, Outcome::Prompt},
          Case{"", "", "2", Outcome::Prompt, Outcome::Prompt},
          Case{"", "", "yes", Outcome::Prompt, Outcome::Prompt},
          Case{"True", "", "", Outcome::Nothing, Outcome::Exit},
          Case{"true", "", "", Outcome::Exit, Outcome::Exit},
          Case{"", "True", "1", Outcome::Prompt, Outcome::Nothing},
          Case{"True", "True", "0", Outcome::Nothing, Outcome::Nothing}}) {
        Input in;
        in.f.sys.SetSetting("Ignore Keyboard", c.ignoreKeyboard);
        in.f.sys.SetSetting("Ignore Mouse", c.ignoreMouse);
        in.f.sys.SetSetting("PWProtected", c.protection);
        EXPECT_EQ(in.Key(), c.key) << c.ignoreKeyboard << "/" << c.ignoreMouse << "/" << c.protection;
        EXPECT_EQ(in.Click(), c.click) << c.ignoreKeyboard << "/" << c.ignoreMouse << "/" << c.protection;
    }
}

TEST(HandlePointerMove, WithoutProtection) {
    Input in;
    EXPECT_EQ(in.Move(10, 10), Outcome::Nothing) << "the first move is only remembered";
    EXPECT_EQ(in.saver.state.LastX, 10);
    EXPECT_EQ(in.Move(10, 10), Outcome::Nothing) << "the same place forgets it";
    EXPECT_EQ(in.saver.state.LastX, 0);
    EXPECT_EQ(in.Move(20, 20), Outcome::Nothing) << "remembered afresh";
    EXPECT_EQ(in.Move(21, 20), Outcome::Exit);
}

// A remembered position of 0, 0 is the same as none, so moves to the corner leave nothing to
// compare with and (5, 5) still counts as the first move.
TEST(HandlePointerMove, TheTopLeftCornerIsNeverRemembered) {
    Input in;
    EXPECT_EQ(in.Move(0, 0), Outcome::Nothing);
    EXPECT_EQ(in.Move(0, 0), Outcome::Nothing);
    EXPECT_EQ(in.Move(5, 5), Outcome::Nothing);
    EXPECT_EQ(in.Move(6, 5), Outcome::Exit);
}

TEST(HandlePointerMove, ProtectedAsksFromTheThirdCountedMoveAndOnlyFor1) {
    Input in;
    in.f.sys.SetSetting("PWProtected", "1");
    EXPECT_EQ(in.Move(10, 10), Outcome::Nothing);
    EXPECT_EQ(in.Move(11, 10), Outcome::Nothing) << "MoveCount 2";
    EXPECT_EQ(in.Move(12, 10), Outcome::Prompt) << "MoveCount 3";
    EXPECT_EQ(in.saver.state.LastX, 10) << "the remembered position stays";

    // With 2, pointer moves neither exit nor prompt, while a key still prompts.
    Input two;
    two.f.sys.SetSetting("PWProtected", "2");
    for (int i = 0; i < 10; ++i) EXPECT_EQ(two.Move(10.0f + i, 10), Outcome::Nothing);
    EXPECT_EQ(two.Key(), Outcome::Prompt);
}

TEST(HandlePointerMove, IgnoredMouseCountsNothingAndMoveCountWraps) {
    Input in;
    in.f.sys.SetSetting("Ignore Mouse", "True");
    EXPECT_EQ(in.Move(10, 10), Outcome::Nothing);
    EXPECT_EQ(in.Move(50, 50), Outcome::Nothing);
    EXPECT_EQ(in.saver.state.MoveCount, 0);
    EXPECT_EQ(in.saver.state.LastX, 0);

    // Protection 9 keeps the moves from exiting or prompting, so all 101 run on one saver: the
    // count reaches 100, and the last move sets it to 5. Moves to the same place count too.
    Input wrap;
    wrap.f.sys.SetSetting("PWProtected", "9");
    for (int i = 0; i < 101; ++i) wrap.Move(7, 7);
    EXPECT_EQ(wrap.saver.state.MoveCount, 5) << "past 100 it goes back to 5";
}

} // namespace
