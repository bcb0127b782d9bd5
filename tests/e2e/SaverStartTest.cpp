// The saver and its settings window started for real in a private X server.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <csignal>
#include <sys/stat.h>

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
    auto window = saver.WaitForFace();
    ASSERT_TRUE(window) << p->Stderr();
    // Found afresh each time: making the window stay on top may give it a new one.
    std::vector<int> g(4, 0);
    const bool covers = WaitUntil([&] {
        window = saver.FindWindow();
        return window && (g = saver.Geometry(*window)) == std::vector<int>{0, 0, 1024, 768};
    });
    EXPECT_TRUE(covers) << g[0] << "," << g[1] << " " << g[2] << " x " << g[3];
    QImage screen;
    QRect face;
    EXPECT_TRUE(WaitUntil([&] {
        screen = saver.Screenshot();
        face = NeonBounds(screen);
        return CountNear(screen, screen.rect(), qRgb(0, 0, 0), 8) > 1024 * 768 * 9 / 10 &&
               (!face.isEmpty() || OneColour(screen));
    })) << "black with the face, or with the face below the bottom edge, where it may begin";
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    if (!face.isEmpty()) {
        EXPECT_LT(face.left(), 60) << "the face starts at the left edge";
        EXPECT_LE(face.width(), 100 + 20);
    }
    EXPECT_TRUE(p->Running());

    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
    std::string log = saver.Log();
    EXPECT_NE(log.find(" - Start Vemo's Screen Saver\r\n\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" - Exit Vemo's Screen Saver\r\n\r\n"), std::string::npos) << log;
}

TEST_F(SaverStart, ColourIsAWindowsRgbNumber) {
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=255\r\nMethod=Random\r\n");
    auto p = saver.Start({});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    int red = 0;
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(255, 0, 0), 90, &red)) << red << " red pixels";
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
    // Far from the face: the yellow corner of every tile, blue elsewhere.
    std::vector<std::string> wrong;
    auto tiled = [&] {
        QImage screen = saver.Screenshot();
        wrong.clear();
        for (int ty = 0; ty < 768; ty += 40)
            for (int tx = 300; tx < 1024; tx += 50) {
                const std::string at = std::to_string(tx) + "," + std::to_string(ty);
                if (screen.pixel(tx + 2, ty + 2) != qRgb(255, 255, 0)) wrong.push_back("corner " + at);
                if (ty + 20 < 768 && tx + 30 < 1024 && screen.pixel(tx + 30, ty + 20) != qRgb(0, 0, 255))
                    wrong.push_back("middle " + at);
            }
        return wrong.empty();
    };
    EXPECT_TRUE(WaitUntil(tiled)) << wrong.size() << " wrong tiles, first "
                                  << (wrong.empty() ? "" : wrong[0]);
}

// Names without a folder, as a hand-written control.ini holds them, are files beside it in the Windows
// directory, in any letter case; a FIFO found there is said for what it is.
TEST_F(SaverStart, BarePictureNamesAreFoundInTheWindowsDirectory) {
    QImage picture(100, 60, QImage::Format_RGB32), tile(50, 40, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 0));
    tile.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(saver.dir.File("face.bmp")), "BMP"));
    ASSERT_TRUE(tile.save(QString::fromStdString(saver.dir.File("tile.bmp")), "BMP"));
    ASSERT_EQ(mkfifo(saver.dir.File("hurt.bmp").c_str(), 0600), 0);
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=FACE.BMP\r\nPicture2=HURT.BMP\r\nColour=Pattern\r\n"
              "Pattern File=Tile.bmp\r\nMethod=Random\r\nSpeed=1\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    int blue = 0;
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(0, 0, 255), 80, &blue)) << blue << " blue pixels";
    // The picture starts at a random height, perhaps cut off by the bottom edge, but always whole across.
    QRect shown;
    EXPECT_TRUE(WaitUntil([&] {
        return (shown = BoundsNear(saver.Screenshot(), qRgb(255, 255, 0), 8)).width() == 100;
    })) << "the yellow picture shows "
        << shown.width() << " x " << shown.height();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
    EXPECT_EQ(p->Stderr().find("no such picture file"), std::string::npos) << p->Stderr();
    EXPECT_NE(p->Stderr().find(saver.dir.File("hurt.bmp") + ": a FIFO, not a regular file"),
              std::string::npos)
        << p->Stderr();
}

// A 32-bit BMP that only the fallback decoder reads shows its colours on the grey background, not a black
// box.
TEST_F(SaverStart, AnOpaqueBmpOnlyTheFallbackReadsShowsItsColours) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=" + Fixture("pictures/bmpsuite/q/rgb32h52.bmp") +
              "\r\nColour=8421504\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    // Pixels of neither the background nor black: the picture's, 127 across however much of it shows.
    QRect coloured;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage screen = saver.Screenshot();
        coloured = QRect();
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb pixel = screen.pixel(x, y) & 0xFFFFFF;
                if (pixel != 0 && pixel != 0x808080) coloured |= QRect(x, y, 1, 1);
            }
        return coloured.width() >= 100;
    })) << "coloured pixels over "
        << coloured.width() << " x " << coloured.height();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// Started from a shell into a pager that was closed, or by a launcher whose log has gone: what the program
// says is lost, and the saver runs and ends as ever.
TEST_F(SaverStart, AStandardErrorNobodyReadsLeavesTheSaverToItsWork) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\nMethod=Random\r\nSpeed=1\r\n"
              "Picture=" +
              saver.dir.File("missing.bmp") + "\r\n");
    auto p = saver.Start({"/s"}, ErrorOutput::PipeNobodyReads);
    // The missing picture is said as the window loads.
    ASSERT_TRUE(saver.WaitForFace()) << "ended with " << p->Wait(0ms).value_or(-1);
    ASSERT_TRUE(saver.WaitForLog(" - Start Vemo's Screen Saver\r\n"));
    // The toolkit says why as the display goes.
    x.Kill();
    EXPECT_EQ(p->Wait(kPatience), 1);
    EXPECT_NE(saver.Log().find(" - Exit Vemo's Screen Saver\r\n"), std::string::npos) << saver.Log();
}

TEST_F(SaverStart, RefusedArgumentsEndAtOnceWithoutWindowOrLog) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"/x"}, {"/s:1234"}, {" /s"}, {"/p"}, {"/c", "extra"}, {"/s", "/c"}}) {
        auto p = saver.Start(args);
        EXPECT_EQ(p->Wait(kPatience), 0) << args[0];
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
        EXPECT_EQ(p->Wait(kPatience), 0);
    }
    EXPECT_EQ(saver.Log(), "");
    saver.dir.Write("VSS.LOG", "earlier\r\n");
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
    auto p = saver.Start({"/c"});
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    EXPECT_TRUE(saver.WaitForLog(" - Start Vemo's Screen Saver Setup\r\n\r\n")) << saver.Log();
    EXPECT_EQ(saver.Log().rfind("earlier\r\n", 0), 0u);
    Result name = saver.Xdotool({"getwindowname", *window});
    EXPECT_EQ(name.output, "Vemo's Screen Saver I\n");
    // 600 x 400 below the menu bar.
    std::vector<int> g;
    const bool sized = WaitUntil([&] {
        g = saver.Geometry(*window);
        return g[2] == 600 && g[3] >= 400 && g[3] <= 440;
    });
    EXPECT_TRUE(sized) << g[2] << " x " << g[3];
}

// A disc image that cannot be read means no music; the saver runs on and ends as usual. A FIFO as the .bin
// beside the .cue, which libcdio reads, is said and not waited for.
TEST_F(SaverStart, ADiscImageThatCannotBeReadLeavesTheSaverRunning) {
    const std::string track = " BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
    saver.dir.Write("garbage.cue", "this is not a cue sheet\n\x01\x02\n");
    saver.dir.Write("nobin.cue", "FILE \"nobin.bin\"" + track);
    saver.dir.Write("fifo.cue", "FILE \"fifo.bin\"" + track);
    ASSERT_EQ(::mkfifo(saver.dir.File("fifo.bin").c_str(), 0600), 0);
    for (const std::string cue : {"missing.cue", "garbage.cue", "nobin.cue", "fifo.cue"}) {
        saver.extraEnv = {{"VEMOSSS_CDROM", saver.dir.File(cue)}};
        saver.Ini("[Screen Saver.Vemo's]\r\nBackground Music=CD Audio\r\nMethod=Random\r\nSpeed=1\r\n");
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForFace()) << cue << ": " << p->Stderr();
        // The disc failed to open while the saver loaded; it runs on past what came since.
        EXPECT_TRUE(saver.WaitForEventsHandled()) << cue;
        EXPECT_TRUE(p->Running()) << cue << " ended the saver: " << p->Stderr();
        saver.Xdotool({"key", "a"});
        EXPECT_EQ(p->Wait(kPatience), 0) << cue;
        if (cue == "fifo.cue") {
            EXPECT_NE(p->Stderr().find(saver.dir.File("fifo.bin") + ": a FIFO, not a regular file"),
                      std::string::npos)
                << p->Stderr();
        }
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
    QSize size;
    const bool low = WaitUntil([&] {
        QImage screen = saver.Screenshot();
        size = screen.size();
        QRect face = NeonBounds(screen);
        return !face.isEmpty() && face.top() > 600;
    });
    EXPECT_EQ(size, QSize(768, 1024));
    EXPECT_TRUE(low) << "the face is seen in the lower part of the screen";
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

} // namespace
