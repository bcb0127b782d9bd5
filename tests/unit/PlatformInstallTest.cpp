// Installing a platform: a test's fake goes away with the test and leaves the one installed before.
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

TEST(PlatformInstall, InstallReturnsThePlatformItReplaces) {
    fake::Platform first, second;
    platform::Platform* before = platform::Install(&first);
    EXPECT_EQ(platform::Install(&second), &first);
    EXPECT_EQ(platform::Install(before), &second);
}

TEST(PlatformInstall, ANestedFakePutsBackTheOuterOne) {
    fake::Installed outer;
    {
        fake::Installed inner;
        EXPECT_EQ(&platform::Current(), &inner.sys);
    }
    EXPECT_EQ(&platform::Current(), &outer.sys) << "the outer fake is installed again";
}
