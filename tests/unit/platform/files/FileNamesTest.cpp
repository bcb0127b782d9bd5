// Names of files in control.ini are Windows-1252 text; the file system spells them in UTF-8.
#include "platform/files/FileReplacement.h"
#include "platform/files/Files.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

TEST(FileNames, AWindows1252NameReachesTheFileOfItsUtf8Name) {
    TempDir dir;
    dir.Write("caf\xC3\xA9.bmp", "BM");                 // café.bmp as the file system has it
    const std::string stored = dir.File("caf\xE9.bmp"); // as control.ini has it
    EXPECT_EQ(platform::OnDiskName(stored), dir.File("caf\xC3\xA9.bmp"));
    EXPECT_TRUE(platform::StatRegularFile(stored, nullptr));
    const platform::Result<std::string> read = platform::ReadWholeFile(stored, 100);
    ASSERT_TRUE(read.ok()) << read.reason();
    EXPECT_EQ(read.value(), "BM");

    // A new file gets the UTF-8 name; a UTF-8 name, or one that exists byte for byte, is used as it is.
    EXPECT_TRUE(platform::AppendToFile(dir.File("\x80 log.txt"), "x").ok());
    EXPECT_EQ(dir.Read("\xE2\x82\xAC log.txt"), "x");
    EXPECT_EQ(platform::OnDiskName(dir.File("caf\xC3\xA9.bmp")), dir.File("caf\xC3\xA9.bmp"));
    dir.Write("raw\xE9", "r");
    EXPECT_EQ(platform::OnDiskName(dir.File("raw\xE9")), dir.File("raw\xE9"));
    EXPECT_TRUE(platform::ReplaceFile(dir.File("new\xE9.ini"), "n", std::chrono::seconds(1)).ok());
    EXPECT_TRUE(std::filesystem::exists(dir.File("new\xC3\xA9.ini")));
}

// A bare name is the first regular file of that name, in any letter case, in the folders in their order;
// failing that, what else stands there under that name.
TEST(FileNames, ABareNameIsTheFirstRegularFileOfItsNameInTheFolders) {
    TempDir first, second;
    ASSERT_EQ(mkfifo(first.File("pipe.bmp").c_str(), 0600), 0);
    second.Write("PIPE.BMP", "BM");
    second.Write("tile.bmp", "BM");
    first.Write("both.bmp", "BM");
    second.Write("both.bmp", "BM");
    ASSERT_EQ(mkfifo(second.File("Only.Pipe").c_str(), 0600), 0);
    struct Case {
        std::string name, found;
    };
    for (const Case& c :
         {Case{"TILE.BMP", second.File("tile.bmp")}, Case{"both.bmp", first.File("both.bmp")},
          Case{"pipe.bmp", second.File("PIPE.BMP")}, Case{"only.pipe", second.File("Only.Pipe")},
          Case{"none.bmp", "none.bmp"}, Case{second.File("TILE.BMP"), second.File("TILE.BMP")}, Case{"", ""}})
        EXPECT_EQ(platform::FindBareName(c.name, {first.path(), second.path()}), c.found) << c.name;
}

} // namespace
