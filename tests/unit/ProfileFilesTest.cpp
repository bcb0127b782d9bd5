#include "platform/ProfileFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProfileFilesTest : public testing::Test {
protected:
    std::string Read(const std::string& section, const std::string& key,
                     const std::string& file = "control.ini") {
        char buffer[255];
        int n = profiles.GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
        return std::string(buffer, n);
    }
    TempDir dir;
    ScopedEnv windir{"VEMOSSS_WINDIR", dir.path()};
    platform::ProfileFiles profiles;
};

TEST_F(ProfileFilesTest, BareNameLivesInTheWindowsDirectoryWhateverItsCase) {
    dir.Write("CONTROL.INI", "[Screen Saver.Vemo's]\r\nSpeed=12\r\n");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "control.ini"), "12");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "Control.Ini"), "12");
    ASSERT_EQ(profiles.WritePrivateProfileString("Screen Saver.Vemo's", "Speed", "3", "Control.INI"), 1);
    EXPECT_EQ(dir.Read("CONTROL.INI"), "[Screen Saver.Vemo's]\r\nSpeed=3\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("control.ini")));
}

TEST_F(ProfileFilesTest, ValuesAreCutTo254Characters) {
    dir.Write("control.ini", "[s]\nk=" + std::string(300, 'a') + "\n");
    EXPECT_EQ(Read("s", "k"), std::string(254, 'a'));
}

TEST_F(ProfileFilesTest, MissingFileGivesTheDefault) {
    char buffer[255];
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "dflt", buffer, sizeof buffer, "control.ini"), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
}

TEST_F(ProfileFilesTest, WriteKeepsEveryForeignByte) {
    const std::string before =
        "; made by hand\r\n[boot]\r\nshell=progman.exe\r\n\r\n[Screen Saver.Vemo's]\r\n"
        "Speed=5\r\nMethod=Bounce\n[ScreenSaver]\r\nPassword=XYZ\r\n\x1a";
    dir.Write("control.ini", before);
    ASSERT_EQ(profiles.WritePrivateProfileString("Screen Saver.Vemo's", "Speed", "42", "control.ini"), 1);
    std::string after = before;
    after.replace(after.find("Speed=5"), 7, "Speed=42");
    EXPECT_EQ(dir.Read("control.ini"), after);
}

TEST_F(ProfileFilesTest, FirstWriteCreatesTheWindowsDirectory) {
    std::string nested = dir.File("a/b");
    ScopedEnv inner("VEMOSSS_WINDIR", nested);
    ASSERT_EQ(profiles.WritePrivateProfileString("s", "k", "v", "control.ini"), 1);
    EXPECT_EQ(dir.Read("a/b/control.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(ProfileFilesTest, ReadSeesAWriteByAnotherProcess) {
    dir.Write("control.ini", "[s]\nk=1\n");
    EXPECT_EQ(Read("s", "k"), "1");
    // Same size and, on a coarse clock, possibly the same time stamp: the replaced file is a new inode.
    std::string temp = dir.File("other");
    { std::ofstream(temp, std::ios::binary) << "[s]\nk=2\n"; }
    ASSERT_EQ(std::rename(temp.c_str(), dir.File("control.ini").c_str()), 0);
    EXPECT_EQ(Read("s", "k"), "2");
    dir.Write("control.ini", "[s]\nk=333\n"); // in place, another size
    EXPECT_EQ(Read("s", "k"), "333");
}

TEST_F(ProfileFilesTest, FailedWritesReturnZeroAndKeepTheOldFile) {
    dir.Write("control.ini", "[s]\nk=1\n");
    if (geteuid() != 0) { // root writes through permissions
        chmod(dir.path().c_str(), 0555);
        std::string error;
        EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", "control.ini", &error), 0);
        EXPECT_FALSE(error.empty());
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\n");
    }
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("folder.ini")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.ini")));
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("no/such/control.ini")), 1)
        << "parents are made for a named path as well";
    dir.Write("plain", "x");
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("plain/control.ini")), 0);
    EXPECT_EQ(dir.Read("plain"), "x");
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

TEST_F(ProfileFilesTest, WriteGoesThroughASymbolicLink) {
    dir.Write("real.ini", "[s]\nk=1\n");
    std::filesystem::create_symlink(dir.File("real.ini"), dir.File("control.ini"));
    ASSERT_EQ(profiles.WritePrivateProfileString("s", "k", "2", "control.ini"), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("control.ini")));
    EXPECT_EQ(dir.Read("real.ini"), "[s]\nk=2\n");
}

TEST_F(ProfileFilesTest, FilesThatAreNotTextNeverCrash) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    dir.Write("control.ini", junk);
    Read("s", "k");
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "v", "control.ini"), 1);
    EXPECT_EQ(Read("s", "k"), "v");
    EXPECT_EQ(dir.Read("control.ini").substr(0, junk.size()), junk);
    std::filesystem::create_directory(dir.File("dir.ini"));
    char buffer[255];
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, dir.File("dir.ini")), 0);
}

} // namespace
