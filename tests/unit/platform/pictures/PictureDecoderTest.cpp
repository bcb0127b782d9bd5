#include "platform/pictures/PictureDecoder.h"
#include "platform/pictures/MetafileTimeLimit.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

std::string Picture(const std::string& path) {
    return Fixture("pictures/" + path);
}

std::string PictureBytes(const std::string& path) {
    return FixtureBytes("pictures/" + path);
}

// A busy machine in small: while it lives, this thread and the children it starts share one core with a
// busy loop, so that they get about half of that core.
class SharedCore {
public:
    SharedCore() {
        sched_getaffinity(0, sizeof before_, &before_);
        int core = 0;
        while (core < CPU_SETSIZE && !CPU_ISSET(core, &before_)) ++core;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(core, &one);
        sched_setaffinity(0, sizeof one, &one);
        busy_ = std::thread([this] {
            while (!stop_.load(std::memory_order_relaxed)) {
            }
        });
    }
    ~SharedCore() {
        stop_ = true;
        busy_.join();
        sched_setaffinity(0, sizeof before_, &before_);
    }

private:
    cpu_set_t before_;
    std::atomic<bool> stop_{false};
    std::thread busy_;
};

// Processor time used by the children this process has waited for.
double ChildrenProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TEST(DecodePicture, EveryGoodBmpOfTheSuite) {
    // Qt rejects some of these (2-bit, RLE24, odd header sizes): the fallback decoder takes them.
    for (const char* name : {"pal1.bmp", "pal4.bmp", "pal4rle.bmp", "pal8.bmp", "pal8rle.bmp", "pal8os2.bmp",
                             "pal8v4.bmp", "pal8v5.bmp", "rgb16.bmp", "rgb16-565.bmp", "rgb24.bmp",
                             "rgb32.bmp", "rgb32bf.bmp", "pal8topdown.bmp", "pal8w124.bmp", "pal8w125.bmp"}) {
        auto image =
            platform::DecodePictureFile(Picture(std::string("bmpsuite/g/") + name)).value_or(nullptr);
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->width(), 0) << name;
    }
    for (const char* name : {"pal8os2v2.bmp", "rgba32-61754.bmp", "rgb32h52.bmp", "rgba32h56.bmp"})
        EXPECT_TRUE(platform::DecodePictureFile(Picture(std::string("bmpsuite/q/") + name))) << name;
}

// A 32-bit BMP with a header that only ImageMagick reads and no alpha mask shows the colours of the same
// picture that Qt reads (it came out wholly black, every pixel transparent).
TEST(DecodePicture, AnOpaqueBmpThatOnlyImageMagickReadsKeepsItsColours) {
    auto qt = platform::DecodePictureFile(Picture("bmpsuite/g/rgb32bf.bmp")).value_or(nullptr);
    auto magick = platform::DecodePictureFile(Picture("bmpsuite/q/rgb32h52.bmp")).value_or(nullptr);
    ASSERT_TRUE(qt && magick);
    ASSERT_EQ(magick->size(), qt->size());
    int differ = 0;
    for (int y = 0; y < qt->height(); ++y)
        for (int x = 0; x < qt->width(); ++x)
            differ += magick->pixel(x, y) != (qt->pixel(x, y) | 0xFF000000u);
    EXPECT_EQ(differ, 0) << "of " << qt->width() * qt->height() << " pixels";
}

TEST(DecodePicture, DibWithoutItsFileHeader) {
    std::string bmp = PictureBytes("bmpsuite/g/pal8.bmp");
    ASSERT_GT(bmp.size(), 14u);
    auto image = platform::DecodePictureBytes(std::string_view(bmp).substr(14));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(127, 64));
    auto full = platform::DecodePictureBytes(bmp);
    EXPECT_EQ(image->pixel(10, 10), full->pixel(10, 10));
    bmp = PictureBytes("bmpsuite/g/rgb24.bmp");
    EXPECT_TRUE(platform::DecodePictureBytes(std::string_view(bmp).substr(14)));
}

TEST(DecodePicture, IconsAndMetafiles) {
    auto icon = platform::DecodePictureFile(Picture("pillow/hopper.ico")).value_or(nullptr);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    std::vector<std::string> metafiles = {"pillow/drawing.wmf"};
#ifndef VEMOSSS_SANITIZED
    // Under the sanitizers the metafile library needs nearly the whole time limit for this one.
    metafiles.push_back("libgdiplus/test.wmf");
#endif
    for (const std::string& file : metafiles) {
        SharedCore busy; // what else the machine does has no say
        auto wmf = platform::DecodePictureFile(Picture(file)).value_or(nullptr);
        ASSERT_TRUE(wmf) << file;
        EXPECT_GT(wmf->width(), 10) << file;
    }
    auto drawing = platform::DecodePictureFile(Picture("pillow/drawing.wmf")).value_or(nullptr);
    EXPECT_EQ(drawing->size(), QSize(83, 83));
}

// An icon file built here: each image one colour, so that the decoded picture tells which one was taken.
struct IconEntry {
    int side;       // of the image itself
    int listedSide; // what the directory says (0 stands for 256)
    QRgb colour;
    bool png = false;
};

void Put(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string IconImageBytes(const IconEntry& e) {
    if (e.png) {
        QImage image(e.side, e.side, QImage::Format_ARGB32);
        image.fill(e.colour);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return data.toStdString();
    }
    std::string out;
    for (std::uint32_t v : {40u, static_cast<std::uint32_t>(e.side), static_cast<std::uint32_t>(2 * e.side)})
        Put(out, v, 4);
    Put(out, 1, 2);  // planes
    Put(out, 32, 2); // bits per pixel
    for (int i = 0; i < 6; ++i) Put(out, 0, 4);
    for (int i = 0; i < e.side * e.side; ++i) Put(out, e.colour | 0xFF000000u, 4);
    out.append(static_cast<std::size_t>((e.side + 31) / 32 * 4 * e.side), '\0'); // the mask: all opaque
    return out;
}

std::string IconFile(const std::vector<IconEntry>& entries) {
    std::string out;
    Put(out, 0, 2);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2);
    std::string data;
    const std::size_t first = 6 + 16 * entries.size();
    for (const IconEntry& e : entries) {
        const std::string image = IconImageBytes(e);
        out.push_back(static_cast<char>(e.listedSide % 256));
        out.push_back(static_cast<char>(e.listedSide % 256));
        Put(out, 0, 2);
        Put(out, 1, 2);
        Put(out, 32, 2);
        Put(out, static_cast<std::uint32_t>(image.size()), 4);
        Put(out, static_cast<std::uint32_t>(first + data.size()), 4);
        data += image;
    }
    return out + data;
}

TEST(DecodePicture, AnIconShowsItsImageOfTheSystemIconSizeInItsDeepestColours) {
    // 16 px red first, then 32 px in 16 colours (blue) and in true colour (green), 48 and 64 px.
    auto icon = platform::DecodePictureFile(Picture("icons/sizes.ico")).value_or(nullptr);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(32, 32));
    EXPECT_EQ(QColor(icon->pixel(5, 5)), QColor(0, 255, 0));
}

TEST(DecodePicture, AnIconWithoutThatSizeShowsTheNearestImage) {
    constexpr QRgb kTaken = 0xFF00FF00, kOther = 0xFFFF0000;
    struct Case {
        const char* what;
        std::vector<IconEntry> entries;
        int side; // of the image taken, the green one
    };
    const Case cases[] = {
        {"16 and 48 are equally near: the larger", {{16, 16, kOther}, {48, 48, kTaken}}, 48},
        {"the same in the other order", {{48, 48, kTaken}, {16, 16, kOther}}, 48},
        {"24 and 40", {{40, 40, kTaken}, {24, 24, kOther}}, 40},
        {"16 is nearer than 64", {{64, 64, kOther}, {16, 16, kTaken}}, 16},
        {"64 is nearer than 256 (PNG, listed as 0)", {{256, 0, kOther, true}, {64, 64, kTaken}}, 64},
        {"a compressed 32 among others", {{16, 16, kOther}, {32, 32, kTaken, true}, {48, 48, kOther}}, 32},
        {"the image's own size counts, not the directory's",
         {{16, 32, kOther}, {30, 30, kTaken}, {128, 32, kOther}},
         30},
        {"one image of any size", {{128, 128, kTaken}}, 128},
    };
    for (const Case& c : cases) {
        auto icon = platform::DecodePictureBytes(IconFile(c.entries));
        ASSERT_TRUE(icon) << c.what;
        EXPECT_EQ(icon->size(), QSize(c.side, c.side)) << c.what;
        EXPECT_EQ(icon->pixel(1, 1) | 0xFF000000u, kTaken) << c.what;
    }
}

TEST(DecodePicture, AnIconEntryOutsideTheFileIsPassedOver) {
    std::string icon = IconFile({{32, 32, 0xFFFF0000}, {16, 16, 0xFF00FF00}});
    // The 32 px entry's data starts beyond the end of the file.
    const std::size_t offsetField = 6 + 12;
    for (int i = 0; i < 4; ++i) icon[offsetField + i] = '\x7F';
    auto image = platform::DecodePictureBytes(icon);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(16, 16));
    icon = IconFile({{32, 32, 0xFFFF0000}});
    icon.resize(6 + 16 + 10); // the only image cut short
    EXPECT_FALSE(platform::DecodePictureBytes(icon));
}

TEST(DecodePicture, FormatIsDecidedByContent) {
    EXPECT_EQ(platform::DetectPictureFormat("BM...."), platform::PictureFormat::Bmp);
    EXPECT_EQ(platform::DetectPictureFormat(std::string("\0\0\1\0\1\0", 6)), platform::PictureFormat::Icon);
    EXPECT_EQ(platform::DetectPictureFormat("\xD7\xCD\xC6\x9A"), platform::PictureFormat::Metafile);
    EXPECT_EQ(platform::DetectPictureFormat("\x89PNG\r\n\x1a\n"), platform::PictureFormat::Unknown);
    EXPECT_EQ(platform::DetectPictureFormat(""), platform::PictureFormat::Unknown);
}

TEST(DecodePicture, AbsurdDimensionsAreRefused) {
    // A BMP header that claims 20000 x 20000 pixels of 24 bits with almost no data.
    std::string bmp = PictureBytes("bmpsuite/g/rgb24.bmp");
    ASSERT_GE(bmp.size(), 26u);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    put32(18, 20000);
    put32(22, 20000);
    EXPECT_FALSE(platform::DecodePictureBytes(bmp));
}

TEST(DecodePicture, ATextHeavyMetafileIsRefusedWithinTheTimeLimit) {
    // Real, but drawing it takes far longer than the limit allows. The limit is the drawing's processor
    // time: on a busy core the drawing gets all of it, however long that takes.
    const std::string file = Picture("text-heavy.wmf");
    const double limit = static_cast<double>(platform::kMetafileProcessorTime.count());
    const double before = ChildrenProcessorSeconds();
    {
        SharedCore busy;
        EXPECT_FALSE(platform::DecodePictureFile(file));
    }
    const double used = ChildrenProcessorSeconds() - before;
    EXPECT_GT(used, limit - 0.1) << "the drawing was ended before it had its processor time";
    EXPECT_LT(used, limit + 1.0) << "the drawing went on past its processor time";
}

} // namespace
