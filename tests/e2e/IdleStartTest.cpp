// Started by an idle launcher: xss-lock runs the saver when the X server's idle time is up.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace e2e;

TEST(IdleStart, XssLockStartsTheSaverAfterTheIdleTimeAndAKeyEndsIt) {
    XServer x;
    ASSERT_TRUE(x.Running());
    Saver saver{x};
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Random\r\nSpeed=1\r\nKeep Log=True\r\n");
    // The server's own saver: two idle seconds, and it blanks the screen.
    ASSERT_EQ(e2e::Run({"xset", "s", "2", "2", "s", "blank"}, {{"DISPLAY", x.Display()}}).status, 0);
    // xss-lock may give up on a missing login manager once it has started the locker; the saver runs on.
    Process launcher({"xss-lock", "--", saver.binary, "/s"}, saver.Env());
    auto window = saver.WaitForWindow(15s);
    ASSERT_TRUE(window) << "the saver was started after the idle time: " << launcher.Stderr();
    EXPECT_NE(saver.Log().find(" - Start Vemo's Screen Saver\r\n"), std::string::npos);

    // Long past the server's timeout again: the saver's own red screen, not the server's blanking.
    std::this_thread::sleep_for(5s);
    QImage screen = saver.Screenshot();
    EXPECT_GT(CountNear(screen, screen.rect(), qRgb(255, 0, 0), 8), 1024 * 768 * 9 / 10)
        << "the X server's screen saver stayed off";

    saver.Xdotool({"key", "a"});
    for (int i = 0; i < 50 && saver.FindWindow(); ++i) std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(saver.FindWindow()) << "a key ended the saver";
    EXPECT_NE(saver.Log().find(" - Exit Vemo's Screen Saver\r\n"), std::string::npos);
}

} // namespace
