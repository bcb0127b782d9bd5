// The saver and its settings window started for real in a private X server.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <thread>

namespace {

using namespace e2e;

class SaverStart : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    XServer x;
    Saver saver{x};
};

TEST_F(SaverStart, CoversTheScreenBlackWithTheFaceAtTheLeftAndLogsStartAndExit) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Random\r\nSpeed=1\r\n");
    auto p = saver.Start({"/s"});
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(saver.Geometry(*window), (std::vector<int>{0, 0, 1024, 768}));
    QImage screen = saver.Screenshot();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    EXPECT_GT(CountNear(screen, screen.rect(), qRgb(0, 0, 0), 8), 1024 * 768 * 9 / 10);
    QRect face = NeonBounds(screen);
    EXPECT_FALSE(face.isEmpty());
    EXPECT_LT(face.left(), 60) << "the face starts at the left edge";
    EXPECT_LE(face.width(), 100 + 20);
    EXPECT_TRUE(p->Running());

    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5s), 0);
    std::string log = saver.Log();
    EXPECT_NE(log.find(" - Start Vemo's Screen Saver\r\n\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" - Exit Vemo's Screen Saver\r\n\r\n"), std::string::npos) << log;
}

TEST_F(SaverStart, ColourIsAWindowsRgbNumber) {
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Random\r\n");
    auto p = saver.Start({});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    std::this_thread::sleep_for(500ms);
    QImage screen = saver.Screenshot();
    EXPECT_GT(CountNear(screen, screen.rect(), qRgb(255, 0, 0), 8), 1024 * 768 * 9 / 10);
}

TEST_F(SaverStart, PatternFileIsTiledFromTheTopLeft) {
    QImage tile(50, 40, QImage::Format_RGB32);
    tile.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) tile.setPixel(x, y, qRgb(255, 255, 0));
    ASSERT_TRUE(tile.save(QString::fromStdString(saver.dir.File("tile.bmp")), "BMP"));
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=Pattern\r\nPattern File=" + saver.dir.File("tile.bmp") +
              "\r\nMethod=Random\r\n");
    auto p = saver.Start({"/S"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    std::this_thread::sleep_for(500ms);
    QImage screen = saver.Screenshot();
    // Far from the face: the yellow corner of every tile, blue elsewhere.
    for (int ty = 0; ty < 768; ty += 40)
        for (int tx = 300; tx < 1024; tx += 50) {
            EXPECT_EQ(screen.pixel(tx + 2, ty + 2), qRgb(255, 255, 0)) << tx << "," << ty;
            if (ty + 20 < 768 && tx + 30 < 1024) {
                EXPECT_EQ(screen.pixel(tx + 30, ty + 20), qRgb(0, 0, 255)) << tx << "," << ty;
            }
        }
}

TEST_F(SaverStart, RefusedArgumentsEndAtOnceWithoutWindowOrLog) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"/x"}, {"/s:1234"}, {" /s"}, {"/p"}, {"/c", "extra"}, {"/s", "/c"}}) {
        auto p = saver.Start(args);
        EXPECT_EQ(p->Wait(5s), 0) << args[0];
    }
    EXPECT_FALSE(saver.FindWindow());
    EXPECT_EQ(saver.Log(), "");
}

TEST_F(SaverStart, StartLineOnlyForKeepLogExactlyTrue) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=true\r\nMethod=Random\r\n");
    {
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5s), 0);
    }
    EXPECT_EQ(saver.Log(), "");
    saver.dir.Write("VSS.LOG", "earlier\r\n");
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
    auto p = saver.Start({"/c"});
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    std::string log = saver.Log();
    EXPECT_EQ(log.rfind("earlier\r\n", 0), 0u);
    EXPECT_NE(log.find(" - Start Vemo's Screen Saver Setup\r\n\r\n"), std::string::npos) << log;
    Result name = saver.Xdotool({"getwindowname", *window});
    EXPECT_EQ(name.output, "Vemo's Screen Saver I\n");
    std::vector<int> g = saver.Geometry(*window);
    EXPECT_EQ(g[2], 600);
    EXPECT_GE(g[3], 400) << "600 x 400 below the menu bar";
    EXPECT_LE(g[3], 440);
}

// A disc image that cannot be read means no music; the saver runs on and ends as usual.
TEST_F(SaverStart, AMissingOrMalformedCueImageLeavesTheSaverRunning) {
    saver.dir.Write("garbage.cue", "this is not a cue sheet\n\x01\x02\n");
    saver.dir.Write("nobin.cue", "FILE \"nobin.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    for (const std::string cue : {"missing.cue", "garbage.cue", "nobin.cue"}) {
        saver.extraEnv = {{"VEMOSSS_CDROM", saver.dir.File(cue)}};
        saver.Ini("[Screen Saver.Vemo's]\r\nBackground Music=CD Audio\r\nMethod=Random\r\nSpeed=1\r\n");
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << cue << ": " << p->Stderr();
        EXPECT_FALSE(p->Wait(2s)) << cue << " ended the saver: " << p->Stderr();
        saver.Xdotool({"key", "a"});
        EXPECT_EQ(p->Wait(10s), 0) << cue;
    }
}

// On a portrait screen the face travels over its whole height, not only the top rows.
TEST(PortraitScreen, TheFaceReachesTheLowerPart) {
    XServer portrait("768x1024x24");
    ASSERT_TRUE(portrait.Running()) << "Xvfb did not start";
    Saver saver{portrait};
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Vertical\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=0\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    bool low = false;
    for (auto end = std::chrono::steady_clock::now() + 20s; !low && std::chrono::steady_clock::now() < end;) {
        QImage screen = saver.Screenshot();
        ASSERT_EQ(screen.size(), QSize(768, 1024));
        QRect face = NeonBounds(screen);
        low = !face.isEmpty() && face.top() > 600;
    }
    EXPECT_TRUE(low) << "the face is seen in the lower part of the screen";
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5s), 0);
}

} // namespace
