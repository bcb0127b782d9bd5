// The saver draws on the X server, or through QPainter where asked (VEMOSSS_DRAW=painter): both must put
// the same pixels on the screen.
#include "tests/e2e/E2E.h"
#include "tests/e2e/WindowManager.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

using namespace e2e;

constexpr QRgb kMainFrame = qRgb(255, 0, 255);
constexpr QRgb kSecondFrame = qRgb(0, 255, 255);

// A picture whose outer `frame` pixels carry a colour nothing else on the screen has, so that it can be
// found; inside, a pattern that shows any shift or scaling.
QImage FramedPicture(int width, int height, QRgb frame) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 200, (y * 5) % 200, (x ^ y) % 200));
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    const int t = 6;
    painter.fillRect(0, 0, width, t, QColor(frame));
    painter.fillRect(0, height - t, width, t, QColor(frame));
    painter.fillRect(0, 0, t, height, QColor(frame));
    painter.fillRect(width - t, 0, t, height, QColor(frame));
    return image;
}

QImage Tile() {
    QImage image(50, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 50; ++x) image.setPixel(x, y, qRgb(200, x * 4, y * 5));
    return image;
}

QRect Exact(const QImage& image, QRgb colour) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (colour & 0xFFFFFF)) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

struct Shot {
    QImage screen;
    QRect picture; // where the framed picture shows
    QPoint origin; // its top-left corner, which may be off the screen
};

// A picture cut at the left or top edge has its far edges on the screen.
QPoint Origin(const QRect& shown, QSize size) {
    return {shown.left() == 0 ? shown.right() + 1 - size.width() : shown.left(),
            shown.top() == 0 ? shown.bottom() + 1 - size.height() : shown.top()};
}

struct Case {
    std::string name;
    std::string settings; // control.ini lines besides the pictures
    QSize picture;
    QSize second;
    bool edgeEvent; // shown during an edge event (the second picture) rather than frozen in place
};

// Runs the saver with one drawing path and waits until the framed picture stands still on the screen.
Shot Capture(const XServer& x, const Case& c, const std::string& draw) {
    Saver saver{x};
    FramedPicture(c.picture.width(), c.picture.height(), kMainFrame)
        .save(QString::fromStdString(saver.dir.File("main.bmp")), "BMP");
    FramedPicture(c.second.width(), c.second.height(), kSecondFrame)
        .save(QString::fromStdString(saver.dir.File("second.bmp")), "BMP");
    Tile().save(QString::fromStdString(saver.dir.File("tile.bmp")), "BMP");
    const std::string common = "[Screen Saver.Vemo's]\r\nPicture=" + saver.dir.File("main.bmp") +
                               "\r\nPicture2=" + saver.dir.File("second.bmp") +
                               "\r\nPattern File=" + saver.dir.File("tile.bmp") + "\r\nMute=True\r\n" +
                               c.settings;
    // An edge event at the first tick of a bounce holds the second picture for Time4Pic2 seconds; a bounce
    // chosen after the start leaves the picture standing where it is.
    saver.Ini(common + (c.edgeEvent ? "Method=Bounce\r\nSpeed=5\r\nTime4Pic2=4\r\n"
                                    : "Method=Horizontal\r\nSpeed=1\r\n"));
    if (!draw.empty()) saver.extraEnv["VEMOSSS_DRAW"] = draw;
    auto p = saver.Start({"/s"});
    EXPECT_TRUE(saver.WaitForWindow()) << p->Stderr();
    const QRgb frame = c.edgeEvent ? kSecondFrame : kMainFrame;
    Shot shot;
    // The main picture is stopped once it moves on from where it stands (the start may show an edge event
    // first, after which it comes back from the far edge).
    QRect seen;
    EXPECT_TRUE(WaitUntil([&] {
        const QRect now = Exact(saver.Screenshot(), frame);
        if (now.isEmpty()) return false;
        if (c.edgeEvent) return true;
        if (seen.isEmpty()) seen = now;
        return now != seen;
    })) << "the framed picture never showed";
    if (!c.edgeEvent) {
        const std::string still = saver.dir.File("still.ini");
        std::FILE* f = std::fopen(still.c_str(), "wb");
        const std::string text = common + "Method=Bounce\r\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::rename(still.c_str(), saver.dir.File("control.ini").c_str());
    }
    // Nothing moves any more: the screen stays the same for many ticks.
    EXPECT_TRUE(saver.WaitForStillScreen(500ms, &shot.screen)) << "the picture never stood still";
    shot.picture = Exact(shot.screen, frame);
    shot.origin = Origin(shot.picture, c.edgeEvent ? c.second : c.picture);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(10s), 0);
    return shot;
}

// The same picture (wherever it stands) and the same background around it.
void ExpectSame(const Shot& a, const Shot& b) {
    ASSERT_FALSE(a.picture.isEmpty());
    ASSERT_FALSE(b.picture.isEmpty());
    ASSERT_EQ(a.screen.size(), b.screen.size());
    // Picture pixels that both screens show.
    int pictureDiffers = 0, backgroundDiffers = 0;
    for (int y = a.picture.top(); y <= a.picture.bottom(); ++y)
        for (int x = a.picture.left(); x <= a.picture.right(); ++x) {
            const QPoint other = QPoint(x, y) - a.origin + b.origin;
            if (b.picture.contains(other)) pictureDiffers += a.screen.pixel(x, y) != b.screen.pixel(other);
        }
    for (int y = 0; y < a.screen.height(); ++y)
        for (int x = 0; x < a.screen.width(); ++x)
            if (!a.picture.contains(x, y) && !b.picture.contains(x, y))
                backgroundDiffers += a.screen.pixel(x, y) != b.screen.pixel(x, y);
    EXPECT_EQ(pictureDiffers, 0);
    EXPECT_EQ(backgroundDiffers, 0);
    if (pictureDiffers || backgroundDiffers) {
        static int n = 0;
        ++n;
        a.screen.save(QString("/tmp/x/fail-%1-%2-a.png").arg(getpid()).arg(n));
        b.screen.save(QString("/tmp/x/fail-%1-%2-b.png").arg(getpid()).arg(n));
        printf("a.picture %d,%d %dx%d origin %d,%d; b.picture %d,%d %dx%d origin %d,%d\n", a.picture.x(),
               a.picture.y(), a.picture.width(), a.picture.height(), a.origin.x(), a.origin.y(),
               b.picture.x(), b.picture.y(), b.picture.width(), b.picture.height(), b.origin.x(),
               b.origin.y());
    }
}

const Case kCases[] = {Case{"Colour", "Colour=32896\r\n", {100, 125}, {100, 125}, false},
                       Case{"Pattern", "Colour=Pattern\r\n", {100, 125}, {100, 125}, false},
                       Case{"PictureLargerThanScreen", "Colour=Pattern\r\n", {1200, 900}, {100, 125}, false},
                       Case{"SecondPictureAtEdge", "Colour=Pattern\r\n", {100, 125}, {140, 170}, true}};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Outside the picture, every pixel is the tile's pixel at its place counted from the screen's corner: the
// tiles stand at 0, the tile's width, twice that, ...
void ExpectTiledFromTheCorner(const Shot& shot) {
    const QImage tile = Tile();
    int differ = 0;
    for (int y = 0; y < shot.screen.height(); ++y)
        for (int x = 0; x < shot.screen.width(); ++x)
            if (!shot.picture.contains(x, y))
                differ += (shot.screen.pixel(x, y) & 0xFFFFFF) != (tile.pixel(x % 50, y % 40) & 0xFFFFFF);
    EXPECT_EQ(differ, 0);
}

class Drawing : public testing::TestWithParam<Case> {};

TEST_P(Drawing, ServerAndPainterPathsShowTheSame) {
    XServer x;
    ASSERT_TRUE(x.Running());
    const Case& c = GetParam();
    Shot server = Capture(x, c, "");
    Shot painter = Capture(x, c, "painter");
    ExpectSame(server, painter);
    if (c.settings.find("Pattern") != std::string::npos) {
        SCOPED_TRACE("on the X server");
        ExpectTiledFromTheCorner(server);
    }
    // The holder took the whole size of its picture: what shows is all of it that the screen can show.
    const QSize size = c.edgeEvent ? c.second : c.picture;
    EXPECT_EQ(server.picture, QRect(server.origin, size).intersected(QRect(0, 0, 1024, 768)));
    if (c.picture.width() > 1024) {
        EXPECT_EQ(server.picture.right(), 1023) << "clipped at the screen's edge";
    }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Drawing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// A pattern of one pixel on a large screen is drawn on both paths, and the face moves over it.
TEST(DrawingOnePixelTile, CoversALargeScreenAndTheFaceMoves) {
    XServer x("1920x1200x24");
    ASSERT_TRUE(x.Running());
    constexpr QRgb kTile = qRgb(60, 90, 120);
    for (const std::string draw : {"", "painter"}) {
        SCOPED_TRACE(draw.empty() ? "on the X server" : "painter");
        Saver saver{x};
        QImage tile(1, 1, QImage::Format_RGB32);
        tile.fill(kTile);
        tile.save(QString::fromStdString(saver.dir.File("tile.bmp")), "BMP");
        saver.Ini("[Screen Saver.Vemo's]\r\nColour=Pattern\r\nPattern File=" + saver.dir.File("tile.bmp") +
                  "\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=0\r\n");
        if (!draw.empty()) saver.extraEnv["VEMOSSS_DRAW"] = draw;
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
        int seen = 0;
        EXPECT_TRUE(saver.WaitForScreenCovered(kTile, 95, &seen)) << seen << " pixels of the tile";
        // The face starts at a random row, and may start so far down that none of its lines shows yet.
        QRect before;
        EXPECT_TRUE(WaitUntil([&] { return !(before = NeonBounds(saver.Screenshot())).isEmpty(); }))
            << "the face shows over the pattern";
        EXPECT_TRUE(WaitUntil([&] { return NeonBounds(saver.Screenshot()) != before; })) << "the face moves";
        EXPECT_TRUE(p->Running());
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(10s), 0);
        EXPECT_EQ(p->Stderr().find("failed"), std::string::npos) << p->Stderr();
    }
}

// A window manager takes the window into a frame of its own and may make Qt recreate it.
// Once it runs, the saver on the X server path takes nothing from the heap as the picture moves.
TEST(DrawingCost, NothingIsAllocatedPerTick) {
#ifndef VEMOSSS_ALLOCATION_COUNTER
    GTEST_SKIP() << "a sanitizer build keeps its own allocator";
#else
    XServer x;
    ASSERT_TRUE(x.Running());
    Saver saver{x};
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=0\r\n");
    const std::string countFile = saver.dir.File("allocations");
    saver.extraEnv = {{"LD_PRELOAD", VEMOSSS_ALLOCATION_COUNTER}, {"VEMOSSS_ALLOCATION_COUNT", countFile}};
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    auto count = [&] {
        std::remove(countFile.c_str());
        p->Signal(SIGUSR1);
        std::string text;
        WaitUntil([&] { return !(text = saver.dir.Read("allocations")).empty(); });
        return std::stoul(text.empty() ? "0" : text);
    };
    // Ticks counted by the face's travel: 10 pixels across a tick, in either direction (a turn between two
    // looks counts short, never long).
    auto waitForTicks = [&](int ticks) {
        int travelled = 0, last = -1;
        return WaitUntil(
            [&] {
                const QRect face = NeonBounds(saver.Screenshot());
                if (face.isEmpty()) return false;
                if (last >= 0) travelled += std::abs(face.center().x() - last);
                last = face.center().x();
                return travelled >= ticks * 10;
            },
            kPatience, 0ms);
    };
    ASSERT_TRUE(waitForTicks(50)) << "loading done, the face moving";
    const unsigned long first = count();
    ASSERT_TRUE(waitForTicks(200));
    const unsigned long second = count();
    EXPECT_LT(second - first, 20u) << "allocations in 200 ticks";
    EXPECT_TRUE(p->Running());
#endif
}

TEST(DrawingUnderOpenbox, ServerAndPainterPathsShowTheSame) {
    XServer x;
    ASSERT_TRUE(x.Running());
    WindowManager wm(x);
    ASSERT_TRUE(wm.Running());
    for (const Case& c : {kCases[1], kCases[3]}) {
        SCOPED_TRACE(c.name);
        Shot server = Capture(x, c, "");
        Shot painter = Capture(x, c, "painter");
        ExpectSame(server, painter);
    }
}

} // namespace
