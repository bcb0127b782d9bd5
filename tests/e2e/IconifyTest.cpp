// A request to iconify the saver's windows (another program's, through the window manager) leaves them
// shown: the prompt keeps the keyboard and takes the password, the saver keeps covering the screen.
#include "tests/e2e/E2E.h"
#include "tests/e2e/WindowManager.h"
#include "tests/e2e/XEvents.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

class Iconify : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        if (GetParam()) {
            wm = std::make_unique<WindowManager>(x);
            ASSERT_TRUE(wm->Running()) << "openbox did not start";
        }
        // Protected by "ab", which encodes as "A*"; grey, so that the covered screen is told from the
        // desktop.
        saver.Ini("[Screen Saver.Vemo's]\r\nColour=8421504\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n"
                  "PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
        p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    }
    // Asks the window manager to iconify `window`; with one, waits until it did and the window is back.
    void Minimize(const std::string& window) {
        XEvents server(x.Display());
        ASSERT_TRUE(server.Open());
        const unsigned long id = std::stoul(window);
        server.Watch(id);
        ASSERT_EQ(saver.Xdotool({"windowminimize", window}).status, 0);
        if (!wm) return;
        ASSERT_TRUE(server.WaitFor(XEvents::Event::Unmap, id, kPatience))
            << "the window manager iconified it";
        EXPECT_TRUE(server.WaitFor(XEvents::Event::Map, id, kPatience)) << "and it came back";
    }
    void TypePassword() {
        saver.Xdotool({"type", "--delay", "30", "ab"});
        saver.Xdotool({"key", "Return"});
    }

    XServer x;
    std::unique_ptr<WindowManager> wm;
    Saver saver{x};
    std::unique_ptr<Process> p;
};

TEST_P(Iconify, ThePromptStaysAndTakesThePassword) {
    saver.Xdotool({"key", "x"});
    auto prompt = saver.WaitForWindowNamed("magic word");
    ASSERT_TRUE(prompt);
    Minimize(*prompt);
    EXPECT_TRUE(saver.WaitForWindowNamed("magic word")) << "shown";
    TypePassword();
    EXPECT_EQ(p->Wait(kPatience), 0) << "the right password ends the saver";
}

TEST_P(Iconify, TheSaverKeepsCoveringTheScreen) {
    auto window = saver.FindWindowNamed("^Vemo's Screen Saver I$");
    ASSERT_TRUE(window);
    Minimize(*window);
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(128, 128, 128), 95));
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(saver.WaitForWindowNamed("magic word")) << "a key still asks for the password";
    TypePassword();
    EXPECT_EQ(p->Wait(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, Iconify, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "openbox" : "none";
                         });

} // namespace
