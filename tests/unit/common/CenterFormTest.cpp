// CenterForm on a normal and on a maximised window.
#include "common/CenterForm.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

// The fake screen is 640 by 480: (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190.
TEST(CenterForm, CentresANormalWindowAndLeavesAMaximisedOne) {
    fake::Installed f;
    fake::SaverWindow window(f.sys);
    window.width = 200;
    window.height = 100;
    CenterForm(window);
    EXPECT_EQ(window.left, 220);
    EXPECT_EQ(window.top, 190);
    window.normal = false;
    // Centring would not give 7, so an unwanted move shows.
    window.left = window.top = 7;
    CenterForm(window);
    EXPECT_EQ(window.left, 7);
    EXPECT_EQ(window.top, 7);
}

} // namespace
