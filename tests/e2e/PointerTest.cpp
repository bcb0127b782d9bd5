// The pointer over the running saver and the password prompt's buttons under real clicks, with and without a
// window manager.
#include "tests/e2e/E2E.h"
#include "tests/e2e/WindowManager.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace e2e;

// The prompt's buttons, inside its client area, as its design places them; the design is 615 twips high.
const QRect kOkay(216, 8, 89, 25);
const QRect kCancel(320, 8, 89, 25);
constexpr int kDesignedHeight = 41;

class Pointer : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        if (GetParam()) {
            wm = std::make_unique<WindowManager>(x);
            ASSERT_TRUE(wm->Running()) << "openbox did not start";
        }
    }
    // Protected by "ab", which encodes as "A*"; the face stays near the left edge.
    std::unique_ptr<Process> Start() {
        saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n"
                  "PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
        auto p = saver.Start({"/s"});
        EXPECT_TRUE(saver.WaitForFace()) << p->Stderr();
        return p;
    }
    // The prompt, once the program has handled its showing: it then holds the keyboard, which would give
    // keys typed before to the saver's window.
    std::optional<std::string> OpenPrompt() {
        saver.Xdotool({"key", "x"});
        auto prompt = saver.WaitForWindowNamed("magic word|Invalid Password");
        if (prompt && !saver.WaitForEventsHandled()) return std::nullopt;
        return prompt;
    }
    bool PromptGone() {
        return WaitUntil([&] { return !saver.FindWindowNamed("magic word"); });
    }
    // A control of the prompt on the screen. Without a window manager the prompt draws its title above
    // what its design holds.
    QRect OnScreen(const std::string& prompt, const QRect& control) {
        const QPoint drawnTitle(0, saver.WaitForSettledGeometry(prompt)[3] - kDesignedHeight);
        return control.translated(ClientOrigin(x.Display(), prompt).value_or(QPoint()) + drawnTitle);
    }
    void MoveTo(const QPoint& at) {
        saver.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
    }
    bool ExitLogged() { return saver.WaitForLog(" - Exit Vemo's Screen Saver\r\n"); }

    XServer x;
    std::unique_ptr<WindowManager> wm;
    Saver saver{x};
};

TEST_P(Pointer, HiddenOverTheSaverShownOverThePromptAndHiddenAgainAfterIt) {
    auto p = Start();
    // One move only records the position.
    MoveTo({700, 300});
    EXPECT_TRUE(WaitForCursor(x.Display(), false)) << "hidden over the running saver";
    auto prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    MoveTo(OnScreen(*prompt, QRect(20, 10, 10, 10)).center());
    EXPECT_TRUE(WaitForCursor(x.Display(), true)) << "shown over the prompt";
    saver.Xdotool({"key", "Escape"});
    ASSERT_TRUE(PromptGone());
    EXPECT_TRUE(WaitForCursor(x.Display(), false)) << "hidden again after the prompt";
    EXPECT_TRUE(p->Running());
}

TEST_P(Pointer, TypingThePasswordAndClickingOkayEndsTheSaver) {
    auto p = Start();
    auto prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    saver.Xdotool({"type", "--delay", "30", "ab"});
    MoveTo(OnScreen(*prompt, kOkay).center());
    saver.Xdotool({"click", "1"});
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged()) << saver.Log();
}

TEST_P(Pointer, ClickingCancelGivesTheSaverBack) {
    auto p = Start();
    auto prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    MoveTo(OnScreen(*prompt, kCancel).center());
    saver.Xdotool({"click", "1"});
    EXPECT_TRUE(PromptGone()) << "Cancel closes the prompt";
    EXPECT_TRUE(p->Running());
    EXPECT_TRUE(OpenPrompt()) << "the next key asks again";
}

TEST_P(Pointer, AButtonHeldDownLooksPressed) {
    auto p = Start();
    auto prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    const QRect cancel = OnScreen(*prompt, kCancel);
    MoveTo(cancel.center());
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), *prompt)) << "the hover look is drawn first";
    const QImage hovered = saver.Screenshot().copy(cancel);
    saver.Xdotool({"mousedown", "1"});
    EXPECT_TRUE(WaitUntil([&] { return saver.Screenshot().copy(cancel) != hovered; }, kPatience, 0ms))
        << "the held button is drawn pressed";
    saver.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(PromptGone()) << "releasing over it clicks it";
}

TEST_P(Pointer, AClickBesideThePromptLeavesTheKeyboardWithIt) {
    auto p = Start();
    auto prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    MoveTo({40, 40});
    saver.Xdotool({"click", "1"});
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), *prompt));
    EXPECT_TRUE(saver.FindWindowNamed("magic word")) << "the prompt stays";
    saver.Xdotool({"type", "--delay", "30", "ab"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Pointer, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

} // namespace
