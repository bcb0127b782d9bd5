// Two monitors on one X screen (RandR monitors): the picture moves on the primary one, the other is
// covered with the background, and input there counts as well; monitors that come and go while the saver
// runs are followed. With and without a window manager.
#include "tests/e2e/E2E.h"
#include "tests/e2e/WindowManager.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

namespace {

using namespace e2e;

const QRect kLeft(0, 0, 1024, 768), kRight(1024, 0, 1024, 768);
const QRgb kGrey = qRgb(128, 128, 128);

// A screen that xrandr reshapes before the saver starts, with openbox (the parameter) or without, and the
// saver in grey over a red desktop.
class ReshapedScreen : public testing::TestWithParam<bool> {
protected:
    explicit ReshapedScreen(const std::string& screen) : x{screen} {}
    void SetUp() override {
        ASSERT_TRUE(x.Running());
        // Red where nothing covers the desktop.
        ASSERT_EQ(XRandr({"xsetroot", "-solid", "red"}), 0);
        Reshape();
        if (HasFatalFailure()) return;
        if (GetParam()) {
            wm = std::make_unique<WindowManager>(x);
            ASSERT_TRUE(wm->Running()) << "openbox did not start";
        }
        saver.Ini("[Screen Saver.Vemo's]\r\nColour=8421504\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    }
    // The monitors or the mode the screen has when the saver starts.
    virtual void Reshape() = 0;
    int XRandr(const std::vector<std::string>& argv) {
        return e2e::Run(argv, {{"DISPLAY", x.Display()}}).status;
    }

    XServer x;
    std::unique_ptr<WindowManager> wm;
    Saver saver{x};
};

class Monitors : public ReshapedScreen {
protected:
    Monitors() : ReshapedScreen("2048x768x24") {}
    void Reshape() override {
        ASSERT_EQ(XRandr({"xrandr", "--setmonitor", "LEFT", "1024/270x768/200+0+0", "screen"}), 0);
    }
    int AddRight() { return XRandr({"xrandr", "--setmonitor", "RIGHT", "1024/270x768/200+1024+0", "none"}); }
    // The number of the program's windows that show.
    int Shown() const {
        const Result r = saver.Xdotool({"search", "--onlyvisible", "--class", "vemosss"});
        return static_cast<int>(std::count(r.output.begin(), r.output.end(), '\n'));
    }
    bool Grey(const QRect& area, int percent, QImage* screen = nullptr) const {
        QImage shot = saver.Screenshot();
        if (screen) *screen = shot;
        return CountNear(shot, area, kGrey, 8) >= area.width() * area.height() / 100 * percent;
    }
    // Two pointer moves on the monitor without the face end the saver, as on the saver window itself.
    void MoveTwiceAwayFrom(const QRect& face) {
        const int x0 = kLeft.contains(face) ? 1500 : 500;
        saver.Xdotool({"mousemove", std::to_string(x0), "300"});
        // Two moves that come together reach the program as one. (A move when the window appeared under the
        // pointer may have been the first: the saver is then gone already.)
        WaitUntil([&] { return !saver.FindWindow() || saver.WaitForEventsHandled(2s); });
        saver.Xdotool({"mousemove", std::to_string(x0 + 80), "380"});
    }
};

TEST_P(Monitors, TheOtherMonitorIsCoveredAndTakesInput) {
    ASSERT_EQ(AddRight(), 0);
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return Shown() == 2; })) << "one window a monitor: " << Shown();

    QImage screen;
    QRect face;
    EXPECT_TRUE(WaitUntil([&] {
        const bool grey = Grey(kLeft, 90, &screen) && Grey(kRight, 90);
        face = NeonBounds(screen);
        // The face may begin below the bottom edge.
        return grey && (!face.isEmpty() || OneColour(screen)) &&
               CountNear(screen, kLeft | kRight, kGrey, 8) > 2048 * 768 * 95 / 100;
    })) << "both monitors grey, the face on one";
    EXPECT_TRUE(face.isEmpty() || kLeft.contains(face) || kRight.contains(face))
        << "the picture stays on one monitor";

    MoveTwiceAwayFrom(face);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

TEST_P(Monitors, AMonitorThatComesIsCoveredAndOneThatGoesIsLeft) {
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return Grey(kLeft, 90); }));
    EXPECT_EQ(Shown(), 1) << "one monitor, one window";

    ASSERT_EQ(AddRight(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Grey(kRight, 98); })) << "the new monitor is covered";
    EXPECT_EQ(Shown(), 2);

    ASSERT_EQ(XRandr({"xrandr", "--delmonitor", "RIGHT"}), 0);
    EXPECT_TRUE(WaitUntil([&] { return Shown() == 1; })) << "its cover goes with it";
    EXPECT_TRUE(Grey(kLeft, 90)) << "the saver stays";

    // Back again: covered, and input there counts.
    ASSERT_EQ(AddRight(), 0);
    EXPECT_TRUE(WaitUntil([&] { return Grey(kRight, 98); }));
    MoveTwiceAwayFrom(NeonBounds(saver.Screenshot()));
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// The primary moves to the other monitor while the password prompt is open (a laptop docked): the saver's
// window follows it, the monitor it left gets a cover, and the prompt stays above that cover and takes the
// password.
TEST_P(Monitors, ThePromptStaysInSightWhenThePrimaryMoves) {
    ASSERT_EQ(AddRight(), 0);
    saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMute=True\r\nColour=8421504\r\nMethod=Random\r\n"
              "Speed=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << "ended with " << p->Wait(0ms).value_or(-1) << ": " << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return Shown() == 2; }));
    saver.Xdotool({"mousemove", "500", "300"});
    ASSERT_TRUE(saver.WaitForEventsHandled());
    saver.Xdotool({"key", "x"});
    auto prompt = saver.WaitForWindowNamed("magic word");
    ASSERT_TRUE(prompt) << p->Stderr();
    const std::vector<int> g = saver.WaitForSettledGeometry(*prompt);
    const QRect shown(g[0], g[1], g[2], g[3]);
    ASSERT_TRUE(WaitUntil([&] { return !Grey(shown, 50); })) << "the prompt shows";

    // RandR moves the primary only with the monitors made anew.
    for (const std::vector<std::string>& step : std::vector<std::vector<std::string>>{
             {"xrandr", "--delmonitor", "RIGHT"},
             {"xrandr", "--setmonitor", "*RIGHT", "1024/270x768/200+1024+0", "none"}})
        ASSERT_EQ(XRandr(step), 0);
    // The saver's window on the right, a cover on the left.
    EXPECT_TRUE(WaitUntil([&] { return NeonBounds(saver.Screenshot()).left() >= 1024; }))
        << "the face moves to the new primary";
    EXPECT_TRUE(WaitUntil([&] { return Shown() == 3; })) << Shown() << " windows";
    EXPECT_TRUE(saver.WaitForEventsHandled());
    int grey = 0;
    EXPECT_FALSE(WaitUntil(
        [&] {
            grey = CountNear(saver.Screenshot(), shown, kGrey, 8);
            return grey > shown.width() * shown.height() / 2;
        },
        2s))
        << "the prompt covered: " << grey << " grey pixels where it was";
    saver.Xdotool({"type", "--delay", "30", "AB"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// The primary monitor right of the other one: the dialogs centre on the primary, as Windows counts its
// screen from there, not on the desktop's top-left monitor.
class PrimaryOnTheRight : public ReshapedScreen {
protected:
    PrimaryOnTheRight() : ReshapedScreen("2048x768x24") {}
    void Reshape() override {
        ASSERT_EQ(XRandr({"xrandr", "--setmonitor", "LEFT", "1024/270x768/200+0+0", "screen"}), 0);
        ASSERT_EQ(XRandr({"xrandr", "--setmonitor", "*RIGHT", "1024/270x768/200+1024+0", "none"}), 0);
    }
    // Whether the window's frame lies whole on the right monitor, its centre within a few pixels of the
    // monitor's (a window manager's frame may be uneven).
    static bool CentredOnTheRight(const std::vector<int>& g) {
        const QRect frame(g[0], g[1], g[2], g[3]);
        const QPoint off = frame.center() - kRight.center();
        return kRight.contains(frame) && std::abs(off.x()) <= 16 && std::abs(off.y()) <= 32;
    }
    // Starts the saver protected by "ab" ("A*") and opens its prompt with a key, the pointer on the primary,
    // where the picture moves.
    std::unique_ptr<Process> StartAndPrompt(std::optional<std::string>& prompt) {
        saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMute=True\r\nMethod=Random\r\nSpeed=1\r\n"
                  "[ScreenSaver]\r\nPassword=A*\r\n");
        auto p = saver.Start({"/s"});
        if (!saver.WaitForFace()) {
            ADD_FAILURE() << "no saver: " << p->Stderr();
            return p;
        }
        saver.Xdotool({"mousemove", "1500", "300"});
        EXPECT_TRUE(saver.WaitForEventsHandled());
        saver.Xdotool({"key", "x"});
        prompt = saver.WaitForWindowNamed("magic word");
        EXPECT_TRUE(prompt) << "no prompt: " << p->Stderr();
        return p;
    }
};

TEST_P(PrimaryOnTheRight, ThePromptAndTheSettingsCentreOnThePrimary) {
    std::optional<std::string> prompt;
    auto p = StartAndPrompt(prompt);
    ASSERT_TRUE(prompt);
    std::vector<int> g = saver.WaitForSettledGeometry(*prompt);
    EXPECT_TRUE(CentredOnTheRight(g))
        << "the prompt at " << g[0] << "," << g[1] << " " << g[2] << "x" << g[3];
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);

    auto settings = saver.Start({"/c"});
    auto dialog = saver.WaitForWindowNamed("Vemo");
    ASSERT_TRUE(dialog) << settings->Stderr();
    g = saver.WaitForSettledGeometry(*dialog);
    EXPECT_TRUE(CentredOnTheRight(g))
        << "the settings at " << g[0] << "," << g[1] << " " << g[2] << "x" << g[3];
    settings->Signal(SIGTERM);
    EXPECT_EQ(settings->Wait(kPatience), 0);
}

// The primary monitor goes while the password prompt is open on it: the prompt comes to the monitor that
// stays, where the password is typed in sight.
TEST_P(PrimaryOnTheRight, ThePromptOfAMonitorThatGoesComesToTheOneThatStays) {
    std::optional<std::string> prompt;
    auto p = StartAndPrompt(prompt);
    ASSERT_TRUE(prompt);
    std::vector<int> g = saver.WaitForSettledGeometry(*prompt);
    ASSERT_TRUE(kRight.contains(QRect(g[0], g[1], g[2], g[3])));

    ASSERT_EQ(XRandr({"xrandr", "--delmonitor", "RIGHT"}), 0);
    EXPECT_TRUE(WaitUntil([&] {
        g = saver.Geometry(*prompt);
        return kLeft.contains(QRect(g[0], g[1], g[2], g[3]));
    })) << "the prompt at "
        << g[0] << "," << g[1];
    saver.Xdotool({"type", "--delay", "30", "AB"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// A screen whose mode grows while the saver runs (a monitor plugged in, a resolution changed) stays covered
// whole, with a window manager to size the window and without one.
class ScreenMode : public ReshapedScreen {
protected:
    ScreenMode() : ReshapedScreen("1024x768x24") {}
    // Started small, at 800x600.
    void Reshape() override {
        ASSERT_EQ(XRandr({"xrandr", "--newmode", "800x600", "40", "800", "840", "968", "1056", "600", "601",
                          "605", "628"}),
                  0);
        ASSERT_EQ(XRandr({"xrandr", "--addmode", "screen", "800x600"}), 0);
        ASSERT_EQ(XRandr({"xrandr", "--output", "screen", "--mode", "800x600"}), 0);
    }
    // The share of `area` that shows the saver's grey, in percent.
    int GreyPercent(const QRect& area) const {
        return static_cast<int>(100LL * CountNear(saver.Screenshot(), area, kGrey, 8) /
                                (area.width() * area.height()));
    }
};

TEST_P(ScreenMode, AScreenThatGrowsIsCoveredWhole) {
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return GreyPercent(QRect(0, 0, 800, 600)) >= 90; }));

    ASSERT_EQ(XRandr({"xrandr", "--output", "screen", "--mode", "1024x768"}), 0);
    // Beside and below the old size the desktop showed red.
    const QRect grown(800, 0, 224, 768), below(0, 600, 800, 168);
    int beside = 0, under = 0;
    EXPECT_TRUE(WaitUntil([&] {
        beside = GreyPercent(grown);
        under = GreyPercent(below);
        return beside >= 98 && under >= 90;
    })) << beside
        << "% and " << under << "% of the new parts covered";
    EXPECT_TRUE(p->Running());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManager, ScreenMode, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "openbox" : "none";
                         });

INSTANTIATE_TEST_SUITE_P(WindowManager, PrimaryOnTheRight, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "openbox" : "none";
                         });

INSTANTIATE_TEST_SUITE_P(WindowManager, Monitors, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "openbox" : "none";
                         });

} // namespace
