// A picture holder keeps what it had when a picture cannot be loaded, and takes a picture's size.
#include "platform/interface/PictureHolder.h"
#include "platform/pictures/PictureDecoder.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

std::string Picture(const std::string& path) {
    return Fixture("pictures/" + path);
}

TEST(PictureHolder, AFailedLoadKeepsWhatItHad) {
    fake::Installed installed; // a holder decodes files through the platform
    platform::PictureHolder holder(100, 125);
    holder.SetPicture(platform::BuiltInPicture("pictures/face.bmp"));
    ASSERT_TRUE(holder.HasPicture());
    auto before = holder.Image();
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.bmp").c_str(), 0600), 0);
    // The reason names the file and what is wrong with it: what stands there, when it is no file at all.
    struct Case {
        std::string file, says;
    };
    for (const Case& c : {Case{Picture("bmpsuite/b/badbitcount.bmp"), "not a BMP, DIB, ICO or WMF picture"},
                          Case{"/no/such/file", "no such picture file"},
                          Case{dir.File("pipe.bmp"), "a FIFO, not a regular file"},
                          Case{dir.path(), "a folder, not a regular file"},
                          Case{"/dev/null", "a character device, not a regular file"}}) {
        const platform::Status loaded = holder.LoadPicture(c.file);
        EXPECT_FALSE(loaded.ok()) << c.file;
        EXPECT_EQ(loaded.reason().rfind(c.file + ": ", 0), 0u) << loaded.reason();
        EXPECT_NE(loaded.reason().find(c.says), std::string::npos) << loaded.reason();
    }
    EXPECT_EQ(holder.Image(), before);
    EXPECT_EQ(holder.Width(), 100);
    EXPECT_EQ(holder.Height(), 125);
}

TEST(PictureHolder, BuiltInPicturesAre100By125) {
    for (const char* name : {"pictures/face.bmp", "pictures/face-hurt.bmp"}) {
        platform::PictureHolder holder(1, 1);
        holder.SetPicture(platform::BuiltInPicture(name));
        ASSERT_TRUE(holder.HasPicture()) << name;
        EXPECT_EQ(holder.Width(), 100);
        EXPECT_EQ(holder.Height(), 125);
    }
}

} // namespace
