// Two monitors on one X screen (RandR monitors): the picture moves on the primary one, the other is
// covered with the background, and input there counts as well.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

TEST(Monitors, TheOtherMonitorIsCoveredAndTakesInput) {
    XServer x("2048x768x24");
    ASSERT_TRUE(x.Running());
    const std::map<std::string, std::string> display{{"DISPLAY", x.Display()}};
    ASSERT_EQ(e2e::Run({"xrandr", "--setmonitor", "LEFT", "1024/270x768/200+0+0", "screen"}, display).status,
              0);
    ASSERT_EQ(
        e2e::Run({"xrandr", "--setmonitor", "RIGHT", "1024/270x768/200+1024+0", "none"}, display).status, 0);

    Saver saver{x};
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=8421504\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    Result windows;
    EXPECT_TRUE(WaitUntil([&] {
        windows = saver.Xdotool({"search", "--onlyvisible", "--class", "vemosss"});
        return std::count(windows.output.begin(), windows.output.end(), '\n') == 2;
    })) << "one window a monitor: "
        << windows.output;

    QImage screen;
    QRect face;
    const QRect left(0, 0, 1024, 768), right(1024, 0, 1024, 768);
    EXPECT_TRUE(WaitUntil([&] {
        screen = saver.Screenshot();
        face = NeonBounds(screen);
        return screen.size() == QSize(2048, 768) && !face.isEmpty() &&
               CountNear(screen, left, qRgb(128, 128, 128), 8) > 1024 * 768 * 9 / 10 &&
               CountNear(screen, right, qRgb(128, 128, 128), 8) > 1024 * 768 * 98 / 100;
    })) << "both monitors grey, the face on one";
    EXPECT_TRUE(left.contains(face) || right.contains(face)) << "the picture stays on one monitor";

    // Two pointer moves on the covered monitor end the saver, as on the saver window itself.
    const int x0 = left.contains(face) ? 1500 : 500;
    saver.Xdotool({"mousemove", std::to_string(x0), "300"});
    // Two moves that come together reach the program as one.
    ASSERT_TRUE(saver.WaitForEventsHandled() || !p->Running());
    saver.Xdotool({"mousemove", std::to_string(x0 + 80), "380"});
    EXPECT_EQ(p->Wait(kPatience), 0);
}

} // namespace
