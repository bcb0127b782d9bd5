// Started by an idle launcher: xss-lock runs the saver when the X server's idle time is up.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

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
    auto window = saver.WaitForWindow(2 * kPatience);
    ASSERT_TRUE(window) << "the saver was started after the idle time: " << launcher.Stderr();
    EXPECT_TRUE(saver.WaitForLog(" - Start Vemo's Screen Saver\r\n"));
    auto red = [&] {
        QImage screen = saver.Screenshot();
        return CountNear(screen, screen.rect(), qRgb(255, 0, 0), 8) > 1024 * 768 * 9 / 10;
    };
    ASSERT_TRUE(WaitUntil(red)) << "the saver's red screen";

    // The server's timeout runs out again and its saver stays off: the quiet period is the check, counted
    // on the server's own idle clock. Still the saver's own red screen, not the server's blanking.
    const auto started = ServerScreenSaver(x.Display());
    ASSERT_TRUE(started);
    std::optional<ServerSaver> later;
    ASSERT_TRUE(WaitUntil([&] {
        later = ServerScreenSaver(x.Display());
        return later && later->idle >= started->idle + 4s;
    })) << "the server's idle clock stands still";
    EXPECT_FALSE(later->on) << "the X server's screen saver came on";
    EXPECT_TRUE(red()) << "the X server's screen saver stayed off";

    saver.Xdotool({"key", "a"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindow(); })) << "a key ended the saver";
    EXPECT_TRUE(saver.WaitForLog(" - Exit Vemo's Screen Saver\r\n"));
}

} // namespace
