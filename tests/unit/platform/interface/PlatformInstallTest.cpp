// Installing a platform: a test's fake goes away with the test and leaves the one installed before.
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

// Nests installations of fake platforms in scopes and checks which one platform::Current()
// returns. An installation takes over when it is constructed and gives way to the previous one
// when its scope ends; the scopes here close innermost first. The last test reports problems
// through Current() and reads them back from the list kept by the installed fake.
TEST(PlatformInstall, AnInstallationServesForItsLifetime) {
    fake::Platform first, second;
    {
        platform::Installation outer(first);
        EXPECT_EQ(&platform::Current(), &first);
        {
            platform::Installation inner(second);
            EXPECT_EQ(&platform::Current(), &second);
        }
        EXPECT_EQ(&platform::Current(), &first) << "the outer platform is installed again";
    }
}

TEST(PlatformInstall, ANestedFakePutsBackTheOuterOne) {
    fake::Installed outer;
    {
        fake::Installed inner;
        EXPECT_EQ(&platform::Current(), &inner.sys);
    }
    EXPECT_EQ(&platform::Current(), &outer.sys) << "the outer fake is installed again";
}

TEST(PlatformInstall, AProblemReportedOnceIsReportedOncePerSubjectAndPlatform) {
    for (int run = 0; run < 2; ++run) {
        fake::Installed f;
        // The first argument decides what counts as a repeat: "a.wav: over 2" is dropped both
        // times although its text is new.
        for (int limit : {1, 2, 2})
            platform::Current().ReportProblemOnce("a.wav", "a.wav: over " + std::to_string(limit));
        platform::Current().ReportProblemOnce("b.bmp", "b.bmp: over 1");
        EXPECT_EQ(f.sys.problems, (std::vector<std::string>{"a.wav: over 1", "b.bmp: over 1"}))
            << "a fresh platform reports afresh (run " << run << ")";
    }
}
