#include "platform/PictureDecoder.h"
#include "platform/MetafileTimeLimit.h"
#include "platform/PictureHolder.h"
#include "tests/support/FakePlatform.h"

#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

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
        auto image = platform::DecodePictureFile(Picture(std::string("bmpsuite/g/") + name));
        ASSERT_TRUE(image) << name;
        EXPECT_GT(image->width(), 0) << name;
    }
    for (const char* name : {"pal8os2v2.bmp", "rgba32-61754.bmp", "rgb32h52.bmp", "rgba32h56.bmp"})
        EXPECT_TRUE(platform::DecodePictureFile(Picture(std::string("bmpsuite/q/") + name))) << name;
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
    auto icon = platform::DecodePictureFile(Picture("pillow/hopper.ico"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(16, 16));
    std::vector<std::string> metafiles = {"pillow/drawing.wmf"};
#ifndef VEMOSSS_SANITIZED
    // Under the sanitizers the metafile library needs nearly the whole time limit for this one.
    metafiles.push_back("libgdiplus/test.wmf");
#endif
    for (const std::string& file : metafiles) {
        SharedCore busy; // what else the machine does has no say
        auto wmf = platform::DecodePictureFile(Picture(file));
        ASSERT_TRUE(wmf) << file;
        EXPECT_GT(wmf->width(), 10) << file;
    }
    auto drawing = platform::DecodePictureFile(Picture("pillow/drawing.wmf"));
    EXPECT_EQ(drawing->size(), QSize(83, 83));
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

TEST(PictureHolder, AFailedLoadKeepsWhatItHad) {
    fake::Installed installed; // a holder decodes files through the platform
    platform::PictureHolder holder(100, 125);
    ASSERT_TRUE(holder.SetPicture(platform::BuiltInPicture("pictures/face.bmp")));
    auto before = holder.Image();
    EXPECT_FALSE(holder.LoadPicture(Picture("bmpsuite/b/badbitcount.bmp")));
    EXPECT_FALSE(holder.LoadPicture("/no/such/file"));
    EXPECT_FALSE(holder.LoadPicture("/"));
    EXPECT_EQ(holder.Image(), before);
    EXPECT_EQ(holder.Width(), 100);
    EXPECT_EQ(holder.Height(), 125);
}

TEST(PictureHolder, BuiltInPicturesAre100By125) {
    for (const char* name : {"pictures/face.bmp", "pictures/face-hurt.bmp"}) {
        platform::PictureHolder holder(1, 1);
        ASSERT_TRUE(holder.SetPicture(platform::BuiltInPicture(name))) << name;
        EXPECT_EQ(holder.Width(), 100);
        EXPECT_EQ(holder.Height(), 125);
    }
}

} // namespace
