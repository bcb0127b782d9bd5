// The settings store: reads of the saver's section of control.ini.
#include "store/SettingsStore.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReadIniString, EmptyValueReadsLikeAMissingKey) {
    fake::Installed f;
    f.sys.SetSetting("Sound", "");
    EXPECT_EQ(ReadSetting({kSaverSection, "Sound"}), "");
    EXPECT_EQ(ReadSetting({kSaverSection, "Missing"}), "");
    f.sys.SetSetting("Sound", std::string(300, 'x'));
    EXPECT_EQ(ReadSetting({kSaverSection, "Sound"}), std::string(254, 'x'));
}

} // namespace
