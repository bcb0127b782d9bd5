// A screen scaled by two: the saver works in device pixels, so the face stays on the screen, at its own
// pixel size, and travels across all of it.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

namespace {

using namespace e2e;

// Two ways a desktop asks for scaling: Qt's own factor, and the X resources' font resolution.
struct Scaling {
    const char* name;
    std::map<std::string, std::string> env;
    const char* resources; // for xrdb, or null
};

// The X resources that the scaling needs, on the server; whether they were taken.
bool AskForScaling(const XServer& x, const Scaling& scaling) {
    if (!scaling.resources) return true;
    TempDir dir;
    dir.Write("resources", scaling.resources);
    return e2e::Run({"xrdb", "-merge", dir.File("resources")}, {{"DISPLAY", x.Display()}}).status == 0;
}

class HiDpi : public testing::TestWithParam<Scaling> {};

TEST_P(HiDpi, TheFaceMovesAcrossTheWholeScreenAtItsOwnSize) {
    XServer x;
    ASSERT_TRUE(x.Running());
    const Scaling& scaling = GetParam();
    ASSERT_TRUE(AskForScaling(x, scaling));
    for (const std::string draw : {"server", "painter"}) {
        SCOPED_TRACE(draw);
        Saver saver{x};
        saver.extraEnv = scaling.env;
        saver.extraEnv["VEMOSSS_DRAW"] = draw;
        saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=0\r\n");
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
        int seen = 0, missed = 0, minLeft = 1024, maxLeft = 0, minTop = 768, maxTop = 0;
        // A bounce crosses much of the screen both ways; the face stays on it and at its size throughout.
        const bool crossed = WaitUntil(
            [&] {
                const QRect face = NeonBounds(saver.Screenshot());
                if (face.isEmpty()) return ++missed, false;
                ++seen;
                // The neon lines lie inside the 100 x 125 picture; scaled by two they would not fit it.
                EXPECT_LE(face.width(), 100);
                EXPECT_LE(face.height(), 125);
                EXPECT_GT(face.width(), 60);
                minLeft = std::min(minLeft, face.left()), maxLeft = std::max(maxLeft, face.left());
                minTop = std::min(minTop, face.top()), maxTop = std::max(maxTop, face.top());
                return seen >= 8 && std::max(maxLeft - minLeft, maxTop - minTop) > 300;
            },
            kPatience, 50ms);
        EXPECT_TRUE(crossed) << "moved " << maxLeft - minLeft << " x " << maxTop - minTop << " in " << seen
                             << " screenshots";
        EXPECT_EQ(missed, 0) << "the face is on the screen in every screenshot";
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(kPatience), 0);
    }
}

// Dialogs are centred in the same unit as the screen's size: on a doubled screen the settings window
// opens in its middle, not half a screen to the right and below.
TEST_P(HiDpi, TheSettingsWindowOpensInTheMiddleOfTheScreen) {
    XServer x("2048x1536x24");
    ASSERT_TRUE(x.Running());
    const Scaling& scaling = GetParam();
    ASSERT_TRUE(AskForScaling(x, scaling));
    Saver saver{x};
    saver.extraEnv = scaling.env;
    auto p = saver.StartSettings();
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    const std::vector<int> g = saver.WaitForSettledGeometry(*window);
    ASSERT_EQ(g.size(), 4u);
    EXPECT_GT(g[2], 1000) << "the dialog is drawn at twice its size";
    EXPECT_NEAR(g[0] + g[2] / 2, 1024, 40);
    EXPECT_NEAR(g[1] + g[3] / 2, 768, 40);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

INSTANTIATE_TEST_SUITE_P(Scalings, HiDpi,
                         testing::Values(Scaling{"QtScaleFactor", {{"QT_SCALE_FACTOR", "2"}}, nullptr},
                                         Scaling{"XftDpi", {}, "Xft.dpi: 192\n"}),
                         [](const testing::TestParamInfo<Scaling>& info) { return info.param.name; });

} // namespace
