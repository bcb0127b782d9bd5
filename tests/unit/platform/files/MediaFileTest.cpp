// Size limits of the media files that the settings name.
#include "platform/files/MediaFile.h"
#include "platform/pictures/PictureDecoder.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <filesystem>

namespace {

int Mentions(const std::vector<std::string>& problems, const std::string& path) {
    return static_cast<int>(std::count_if(problems.begin(), problems.end(),
                                          [&](const std::string& p) { return p.find(path) == 0; }));
}

std::string SmallBmp() {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(qRgb(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes.toStdString();
}

// Each kind of media file: one byte under its limit is read whole, one byte over it is refused before a
// byte of it is read, and said once however often it is asked for.
TEST(ReadMediaFile, EachKindUpToItsLimit) {
    struct Case {
        const char* kind;
        std::size_t limit;
    };
    for (Case c : {Case{"picture", platform::limits::kPicture}, Case{"wave", platform::limits::kWave},
                   Case{"sound", platform::limits::kSound}, Case{"midi", platform::limits::kMidi}}) {
        fake::Installed f;
        TempDir dir;
        const std::string below = dir.File("below"), above = dir.File("above");
        ASSERT_TRUE(WriteSparseFile(below, c.limit - 1, "head"));
        ASSERT_TRUE(WriteSparseFile(above, c.limit + 1, "head"));
        const platform::Result<std::string> read = platform::ReadMediaFile(below, c.limit);
        ASSERT_TRUE(read.ok()) << c.kind << ": " << read.reason();
        EXPECT_EQ(read.value().size(), c.limit - 1) << c.kind;
        EXPECT_EQ(read.value().substr(0, 4), "head") << c.kind;
        for (int i = 0; i < 3; ++i) {
            const platform::Result<std::string> refused = platform::ReadMediaFile(above, c.limit);
            EXPECT_FALSE(refused.ok()) << c.kind;
            EXPECT_NE(refused.reason().find("larger than"), std::string::npos) << refused.reason();
        }
        EXPECT_EQ(Mentions(f.sys.problems, above), 1) << c.kind;
        EXPECT_EQ(Mentions(f.sys.problems, below), 0) << c.kind;
    }
}

TEST(ReadMediaFile, AMissingFileIsUnreadableAndNotReported) {
    fake::Installed f;
    EXPECT_FALSE(platform::ReadMediaFile("/no/such/file.bmp", platform::limits::kPicture).ok());
    EXPECT_TRUE(f.sys.problems.empty());
}

TEST(ReadMediaFile, AThirtyGigabyteFileCostsNothing) {
    fake::Installed f;
    TempDir dir;
    ASSERT_TRUE(WriteSparseFile(dir.File("huge"), 30ull << 30));
    const platform::Result<std::string> read =
        platform::ReadMediaFile(dir.File("huge"), platform::limits::kPicture);
    EXPECT_FALSE(read.ok());
    EXPECT_NE(read.reason().find("larger than 256 MiB"), std::string::npos) << read.reason();
}

// A name that exists but is no file to read: said once, with what it is, however often it is asked for.
TEST(ReadMediaFile, AnExistingNameThatCannotBeReadIsSaidOnce) {
    fake::Installed f;
    TempDir dir;
    const std::string folder = dir.File("picture.bmp");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    for (int i = 0; i < 3; ++i) {
        const platform::Result<std::string> read =
            platform::ReadMediaFile(folder, platform::limits::kPicture);
        EXPECT_FALSE(read.ok());
        EXPECT_NE(read.reason().find("folder"), std::string::npos) << read.reason();
    }
    ASSERT_EQ(Mentions(f.sys.problems, "cannot read " + folder), 1);
}

// A picture padded with holes: decoded while it is within the picture limit, refused above it.
TEST(DecodePictureFile, APictureOverItsLimitIsNotUsed) {
    fake::Installed f;
    TempDir dir;
    const std::string bmp = SmallBmp();
    ASSERT_TRUE(WriteSparseFile(dir.File("below.bmp"), platform::limits::kPicture - 1, bmp));
    ASSERT_TRUE(WriteSparseFile(dir.File("above.bmp"), platform::limits::kPicture + 1, bmp));
    auto image = platform::DecodePictureFile(dir.File("below.bmp")).value_or(nullptr);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(7, 5));
    EXPECT_FALSE(platform::DecodePictureFile(dir.File("above.bmp")));
    EXPECT_FALSE(platform::DecodePictureFile(dir.File("above.bmp")));
    EXPECT_EQ(Mentions(f.sys.problems, dir.File("above.bmp")), 1);
}

} // namespace
