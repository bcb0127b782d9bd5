// A picture holder keeps what it had when a picture cannot be loaded, and takes a picture's size.
#include "platform/interface/PictureHolder.h"
#include "platform/pictures/PictureDecoder.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Picture(const std::string& path) {
    return Fixture("pictures/" + path);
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
