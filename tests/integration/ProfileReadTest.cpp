// The platform's profile reads see every change of control.ini at the next read, whoever made it and
// however, though they keep what nothing changed.
#include "platform/desktop/DesktopPlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr const char* kSection = "Screen Saver.Vemo's";

// The default is empty, so a missing file, section or key comes back as "" and fails the
// comparison with the expected word. The string is built from the returned length, not by looking
// for the NUL.
std::string Method(platform::DesktopPlatform& system) {
    char buffer[255];
    const int n =
        system.GetPrivateProfileString(kSection, "Method", "", buffer, sizeof buffer, "control.ini");
    return std::string(buffer, static_cast<std::size_t>(n));
}

// Truncates and rewrites the file under its own name, so an existing file stays the same file with
// new content. The temporary stream closes at the end of the statement, so the bytes are written
// before the caller reads again.
void Write(const std::string& path, const std::string& method) {
    std::ofstream(path, std::ios::binary) << "[Screen Saver.Vemo's]\r\nMethod=" << method << "\r\n";
}

struct Change {
    const char* name;
    // Must leave Method=Random in the control.ini of `windows`; the test body checks for that word
    // after each change.
    std::function<void(const TempDir& windows, platform::DesktopPlatform& system)> make;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

const Change kChanges[] = {
    {"ReplacedByAnotherProcess",
     [](const TempDir& windows, platform::DesktopPlatform&) {
         const pid_t child = ::fork();
         if (child == 0) {
             // Written beside control.ini, so the rename stays within one file system and puts a
             // different file under the old name in one step.
             Write(windows.File("new.ini"), "Random");
             ::_exit(std::rename(windows.File("new.ini").c_str(), windows.File("control.ini").c_str()) == 0
                         ? 0
                         : 1);
         }
         // Starts as a failure, so a fork or wait that did not work cannot pass for a child that
         // ended with 0.
         int status = -1;
         ::waitpid(child, &status, 0);
         ASSERT_EQ(status, 0);
     }},
    {"WrittenInPlace", [](const TempDir& windows,
                          platform::DesktopPlatform&) { Write(windows.File("control.ini"), "Random"); }},
    {"WrittenByThisProgram",
     [](const TempDir&, platform::DesktopPlatform& system) {
         ASSERT_TRUE(system.WritePrivateProfileString(kSection, "Method", "Random", "control.ini"));
     }},
    {"WrittenInABatch",
     [](const TempDir&, platform::DesktopPlatform& system) {
         system.BeginProfileWrites();
         system.WritePrivateProfileString(kSection, "Method", "Random", "control.ini");
         ASSERT_TRUE(system.CommitProfileWrites());
     }},
};

class ProfileRead : public testing::TestWithParam<Change> {};

TEST_P(ProfileRead, AChangeIsSeenAtTheNextRead) {
    TempDir windows;
    ScopedEnv windir("VEMOSSS_WINDIR", windows.path());
    Write(windows.File("control.ini"), "Bounce");
    platform::DesktopPlatform system;
    // Repeated reads let the platform settle on what it keeps before the change. "Bounce" and
    // "Random" both have six letters, so the size of the file does not give the change away.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Method(system), "Bounce");
    GetParam().make(windows, system);
    EXPECT_EQ(Method(system), "Random");
}

INSTANTIATE_TEST_SUITE_P(Changes, ProfileRead, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return info.param.name; });

// control.ini as a link to a file kept elsewhere (a folder of dotfiles, a mounted Windows directory): a
// change of that file is made outside the Windows directory, in place or by a rename there.
TEST(ProfileReadLink, AChangeOfTheFileALinkNamesIsSeenAtTheNextRead) {
    TempDir windows, elsewhere;
    ScopedEnv windir("VEMOSSS_WINDIR", windows.path());
    Write(elsewhere.File("saver.ini"), "Bounce");
    // From here on the link itself stays as it is; only the file it names changes.
    std::filesystem::create_symlink(elsewhere.File("saver.ini"), windows.File("control.ini"));
    platform::DesktopPlatform system;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(Method(system), "Bounce");
    Write(elsewhere.File("saver.ini"), "Random");
    EXPECT_EQ(Method(system), "Random") << "written in place";
    Write(elsewhere.File("new.ini"), "Vertical");
    ASSERT_EQ(std::rename(elsewhere.File("new.ini").c_str(), elsewhere.File("saver.ini").c_str()), 0);
    EXPECT_EQ(Method(system), "Vertical") << "replaced";
}

TEST(ProfileReadDirectory, AnotherWindowsDirectoryIsReadAtTheNextRead) {
    TempDir one, two;
    Write(one.File("control.ini"), "Bounce");
    Write(two.File("control.ini"), "Vertical");
    // One platform object reads both directories, so whatever it kept from the first must not
    // answer for the second.
    platform::DesktopPlatform system;
    {
        ScopedEnv windir("VEMOSSS_WINDIR", one.path());
        ASSERT_EQ(Method(system), "Bounce");
    }
    ScopedEnv windir("VEMOSSS_WINDIR", two.path());
    EXPECT_EQ(Method(system), "Vertical");
}

} // namespace
