/*
 * Reads and writes INI files through platform::ProfileFiles in a temporary folder, then compares
 * the values returned with the bytes left on disk. VEMOSSS_WINDIR points at that folder, so a bare
 * name such as control.ini resolves there. Most checks in a test go through one ProfileFiles
 * object, so whatever it remembers of a file between calls is tested along with the parsing.
 * Locks, batches and failing writes are checked by what remains afterwards: the old content, the
 * reported error and any leftover temporary files. Child processes take the cases that need a
 * resource limit or a second writer.
 */
#include "platform/ProfileFiles.h"
#include "platform/FileLock.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class ProfileFilesTest : public testing::Test {
protected:
    // The default passed on is empty, so a missing key, a missing file and an empty value look the
    // same here. Tests that must tell them apart call GetPrivateProfileString or
    // GetPrivateProfileInt with a default of their own.
    std::string Read(const std::string& section, const std::string& key,
                     const std::string& file = "control.ini") {
        char buffer[255];
        int n = profiles.GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
        return std::string(buffer, n);
    }
    // Gives 1 for success and 0 for failure, like the call it wraps. Inside a batch, 1 means that
    // the write was accepted, not that it is on disk.
    int Write(const std::string& key, const std::string& value, std::string* error = nullptr) {
        return profiles.WritePrivateProfileString("s", key, value, "control.ini", error);
    }
    // The names of the files in the folder that start with '.', but for the writers' lock file.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.front() == '.' && name != ".control.ini.lock") names.push_back(name);
        }
        // A directory iterator gives names in no set order; sorting lets a test compare the whole
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The order of these members matters. The folder must exist before windir takes its path and
    // must outlive it, and reported must be there before profiles, whose callback appends to it.
    TempDir dir;
    ScopedEnv windir{"VEMOSSS_WINDIR", dir.path()};
    std::vector<std::string> reported;
    platform::ProfileFiles profiles{[this](std::string_view m) { reported.emplace_back(m); }};
};

// Runs `body` in a child process (for limits and races that must not touch the test itself); its exit
// status.
template <typename F> int InChild(F body) {
    pid_t pid = fork();
    // _exit skips the exit handlers and buffered output copied from the parent, so the child
    // cannot run the test program's own shutdown or print its text twice.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives 128 plus the signal's number, as in a shell: signal 9
    // becomes 137, which no test takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(ProfileFilesTest, BareNameLivesInTheWindowsDirectoryWhateverItsCase) {
    dir.Write("CONTROL.INI", "[Screen Saver.Vemo's]\r\nSpeed=12\r\n");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "control.ini"), "12");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "Control.Ini"), "12");
    // A third spelling of the name must find the existing upper-case file. On a file system that
    // tells case apart, a careless write would leave a second file beside it, which the last check
    // rules out.
    ASSERT_EQ(profiles.WritePrivateProfileString("Screen Saver.Vemo's", "Speed", "3", "Control.INI"), 1);
    EXPECT_EQ(dir.Read("CONTROL.INI"), "[Screen Saver.Vemo's]\r\nSpeed=3\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("control.ini")));
}

// The saver reads "Method" at every tick: once the file is known, a read of it takes nothing from the heap,
// even where the folder's name is too long for a string's own storage.
TEST_F(ProfileFilesTest, ReadingAnUnchangedFileAllocatesNothing) {
    const std::string folder = dir.path() + "/a Windows folder with a long name";
    std::filesystem::create_directory(folder);
    ScopedEnv longer{"VEMOSSS_WINDIR", folder};
    dir.Write("a Windows folder with a long name/control.ini", "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\n");
    // This first read loads the file, which may allocate, so it has to come before the counting
    // starts.
    ASSERT_EQ(Read("Screen Saver.Vemo's", "Method"), "Bounce");
    char buffer[255];
    int n = 0;
    // The counted code calls the profile function directly with a stack buffer. Read would build
    // strings for its arguments and its result, and those could take heap memory themselves.
    const std::optional<std::size_t> taken = CountAllocations([&] {
        for (int tick = 0; tick < 100; ++tick)
            n = profiles.GetPrivateProfileString("Screen Saver.Vemo's", "Method", "", buffer, sizeof buffer,
                                                 "control.ini");
    });
    if (!taken) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
    EXPECT_EQ(std::string(buffer, n), "Bounce");
    EXPECT_EQ(*taken, 0u);
}

TEST_F(ProfileFilesTest, ValuesAreCutTo254Characters) {
    // The buffer in Read holds 255 characters and the last is kept for the terminator, so 254 of
    // the 300 arrive.
    dir.Write("control.ini", "[s]\nk=" + std::string(300, 'a') + "\n");
    EXPECT_EQ(Read("s", "k"), std::string(254, 'a'));
}

TEST_F(ProfileFilesTest, MissingFileGivesTheDefault) {
    char buffer[255];
    // The result is the length of the copied default without its terminator: 4 for "dflt".
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "dflt", buffer, sizeof buffer, "control.ini"), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
}

TEST_F(ProfileFilesTest, WriteKeepsEveryForeignByte) {
    // The text mixes CRLF with one bare LF and ends in a 0x1A byte, so a writer that normalised
    // line ends or trimmed the tail would be caught. Only the seven characters of "Speed=5" may
    // change.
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
    // The profiles object was built while the variable named the outer folder. The write still
    // lands in a/b, so the folder is looked up at the call and not kept from construction.
    ScopedEnv inner("VEMOSSS_WINDIR", nested);
    ASSERT_EQ(profiles.WritePrivateProfileString("s", "k", "v", "control.ini"), 1);
    EXPECT_EQ(dir.Read("a/b/control.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(ProfileFilesTest, ReadSeesAWriteByAnotherProcess) {
    dir.Write("control.ini", "[s]\nk=1\n");
    // Makes the file known to profiles, so that the later reads must notice a change and not
    // answer from what was loaded here.
    EXPECT_EQ(Read("s", "k"), "1");
    // Same size and, on a coarse clock, possibly the same time stamp: the replaced file is a new inode.
    std::string temp = dir.File("other");
    { std::ofstream(temp, std::ios::binary) << "[s]\nk=2\n"; }
    ASSERT_EQ(std::rename(temp.c_str(), dir.File("control.ini").c_str()), 0);
    EXPECT_EQ(Read("s", "k"), "2");
    // Here the inode stays the same, and the size gives the change away: 8 bytes become 10.
    dir.Write("control.ini", "[s]\nk=333\n"); // in place, another size
    EXPECT_EQ(Read("s", "k"), "333");
}

TEST_F(ProfileFilesTest, FailedWritesReturnZeroAndKeepTheOldFile) {
    dir.Write("control.ini", "[s]\nk=1\n");
    if (geteuid() != 0) { // root writes through permissions
        // The file itself stays writable; only making new names in its folder is barred. The write
        // must then fail as a whole and not fall back to changing the old file in place.
        chmod(dir.path().c_str(), 0555);
        std::string error;
        EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", "control.ini", &error), 0);
        EXPECT_FALSE(error.empty());
        // The steps below make files in this folder, and so does its removal at the end need write
        // permission.
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\n");
    }
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("folder.ini")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.ini")));
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("no/such/control.ini")), 1)
        << "parents are made for a named path as well";
    // A plain file stands where a folder is needed, so the parents cannot be made and the write
    // must fail without touching that file.
    dir.Write("plain", "x");
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "2", dir.File("plain/control.ini")), 0);
    EXPECT_EQ(dir.Read("plain"), "x");
    EXPECT_TRUE(Temporaries().empty()) << "no temporary file is left behind";
}

TEST_F(ProfileFilesTest, WriteGoesThroughASymbolicLink) {
    dir.Write("real.ini", "[s]\nk=1\n");
    // Renaming a new file over the link would replace the link and leave real.ini with the old
    // value. The checks below therefore look at both the link and its target.
    std::filesystem::create_symlink(dir.File("real.ini"), dir.File("control.ini"));
    ASSERT_EQ(profiles.WritePrivateProfileString("s", "k", "2", "control.ini"), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("control.ini")));
    EXPECT_EQ(dir.Read("real.ini"), "[s]\nk=2\n");
}

TEST_F(ProfileFilesTest, FilesThatAreNotTextNeverCrash) {
    std::string junk;
    // 7919 is odd, so any 256 steps in a row give each byte value once. The junk thus holds zero
    // bytes, line ends and brackets, 16 times over.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    dir.Write("control.ini", junk);
    Read("s", "k");
    EXPECT_EQ(profiles.WritePrivateProfileString("s", "k", "v", "control.ini"), 1);
    EXPECT_EQ(Read("s", "k"), "v");
    // The new section goes after the junk, whose bytes must all survive as they were.
    EXPECT_EQ(dir.Read("control.ini").substr(0, junk.size()), junk);
    std::filesystem::create_directory(dir.File("dir.ini"));
    char buffer[255];
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, dir.File("dir.ini")), 0);
}

TEST_F(ProfileFilesTest, EmptyIntegersGiveTheDefault) {
    // 4294967306 is 2^32 + 10 and wraps to 10 in 32 bits. A value that is empty or only blanks
    // counts as missing and gives the default 7, while quotes are taken off before the number is
    // read.
    dir.Write("control.ini", "[s]\nempty=\nblank=   \nhex=0x10\nwide=4294967306\nquoted=\"-2\"\n");
    for (auto [key, expected] : std::vector<std::pair<const char*, int>>{
             {"empty", 7}, {"blank", 7}, {"hex", 16}, {"wide", 10}, {"quoted", -2}, {"missing", 7}})
        EXPECT_EQ(profiles.GetPrivateProfileInt("s", key, 7, "control.ini"), expected) << key;
}

TEST_F(ProfileFilesTest, AUtf8MarkIsUnicodeTextThatKeepsItsMark) {
    const std::string mark = "\xEF\xBB\xBF";
    dir.Write("control.ini", mark + "[s]\r\nk=CAF\xC3\x89\r\n[\xE4\xB8\xAD]\r\nj=\xE2\x82\xAC\r\n");
    EXPECT_EQ(Read("s", "k"), "CAF\xC9") << "the first section is found, its text in Windows-1252";
    // The section's name is one Chinese character, which turns into '?' on reading, so "?" finds
    // it. The value is the euro sign, byte 0x80 in Windows-1252.
    EXPECT_EQ(Read("?", "j"), "\x80") << "a character Windows-1252 lacks reads as '?'";
    // Callers pass Windows-1252 bytes and the file gets UTF-8: 0xC9 is stored as C3 89. The
    // section name that became '?' for reading must keep its original bytes in the file.
    ASSERT_EQ(Write("k", "\xC9t\xE9"), 1);
    ASSERT_EQ(Write("new", "\x80"), 1);
    EXPECT_EQ(dir.Read("control.ini"),
              mark +
                  "[s]\r\nk=\xC3\x89t\xC3\xA9\r\nnew=\xE2\x82\xAC\r\n[\xE4\xB8\xAD]\r\nj=\xE2\x82\xAC\r\n");
    EXPECT_EQ(Read("s", "k"), "\xC9t\xE9");
}

TEST_F(ProfileFilesTest, AUtf16FileIsWrittenBackInItsOwnEncoding) {
    auto utf16 = [](std::string_view ascii, bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        // Each ASCII character becomes two bytes, with the zero byte last for little-endian and
        // first for big-endian.
        for (char c : ascii) out += le ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    for (bool le : {true, false}) {
        dir.Write("control.ini", utf16("[s]\r\nk=1\r\n[t]\r\nx=2\r\n", le));
        EXPECT_EQ(Read("s", "k"), "1");
        EXPECT_EQ(Read("t", "x"), "2");
        ASSERT_EQ(Write("k", "3"), 1);
        // A new section in a file that has content is set off by an empty line, and that line too
        // must be in the file's encoding.
        ASSERT_EQ(profiles.WritePrivateProfileString("u", "y", "4", "control.ini"), 1);
        EXPECT_EQ(dir.Read("control.ini"), utf16("[s]\r\nk=3\r\n[t]\r\nx=2\r\n\r\n[u]\r\ny=4\r\n", le))
            << (le ? "little-endian" : "big-endian");
    }
}

TEST_F(ProfileFilesTest, AFileOverTheLimitReadsAsMissingAndIsNeverRewritten) {
    const std::string head = "[s]\r\nk=v\r\n";
    auto sparse = [&](std::size_t size) {
        dir.Write("control.ini", head);
        // Growing the file by resizing fills it with zero bytes, so the size is reached without
        // writing that much data. The key near the start must still be found.
        std::filesystem::resize_file(dir.File("control.ini"), size);
    };
    sparse(platform::limits::kProfile);
    EXPECT_EQ(Read("s", "k"), "v") << "a file of just the limit is read";
    EXPECT_TRUE(reported.empty());

    sparse(platform::limits::kProfile + 1);
    EXPECT_EQ(Read("s", "k"), "");
    EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
    std::string error;
    // A write reports through its error text, and the reads through the callback. The callback's
    // message is expected once, although several calls meet the same file.
    EXPECT_EQ(Write("k", "w", &error), 0);
    EXPECT_NE(error.find("larger than the 16 MiB"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(dir.File("control.ini")), platform::limits::kProfile + 1);
    EXPECT_EQ(dir.Read("control.ini").substr(0, head.size()), head);
    Read("s", "k");
    ASSERT_EQ(reported.size(), 1u) << "said once";
    EXPECT_NE(reported[0].find(dir.File("control.ini")), std::string::npos) << reported[0];
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ProfileFilesTest, ABatchReplacesTheFileOnceWithAllItsWrites) {
    dir.Write("control.ini", "[s]\nk=1\n");
    profiles.BeginWrites();
    // Each write returns 1 as soon as it is queued; the commit's own result tells whether the file
    // was replaced.
    for (const char* key : {"k", "a", "b"}) EXPECT_EQ(Write(key, "2"), 1);
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\n") << "nothing is written before the commit";
    EXPECT_EQ(Read("s", "k"), "1");
    EXPECT_EQ(profiles.CommitWrites(), 1);
    // The changed key keeps its place and the new ones follow in the order written, with the bare
    // LF the file already uses.
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=2\na=2\nb=2\n");
    EXPECT_EQ(Read("s", "b"), "2");
}

TEST_F(ProfileFilesTest, AWriteFailingHalfWayChangesNothing) {
    const std::string before = "[boot]\nshell=progman.exe\n[s]\nk=1\n";
    dir.Write("control.ini", before);
    // The file may not grow past its size: the new file fails part way through being written.
    int status = InChild([&] {
        // By default this signal would kill the child at the limit. Ignored, it lets the write
        // fail with an error that the commit can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old file has 33 bytes, so the limit is 41. The new content needs 103, as the
        // 64-character value adds a line of 70.
        rlimit limit{before.size() + 8, before.size() + 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::ProfileFiles writer;
        writer.BeginWrites();
        writer.WritePrivateProfileString("s", "k", "2", "control.ini");
        writer.WritePrivateProfileString("s", "long", std::string(64, 'x'), "control.ini");
        std::string error;
        return writer.CommitWrites(&error) == 0 && !error.empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the commit failed and said why";
    EXPECT_EQ(dir.Read("control.ini"), before);
    EXPECT_TRUE(Temporaries().empty());
}

// Every writer makes its temporary files under the lock: one found by the next writer, however young, is a
// dead writer's copy of the whole file (the password line with it).
TEST_F(ProfileFilesTest, TheNextWriteRemovesEveryTemporaryFileAtOnce) {
    dir.Write("control.ini", "[s]\nk=1\n");
    // The names that go have six letters or digits after ".control.ini."; "bak" has three,
    // "long123" has seven, and ".other.ini" belongs to another file.
    for (const char* name : {".control.ini.AbC123", ".control.ini.zz9ZZ9", ".control.ini.long123",
                             ".control.ini.bak", ".other.ini.AbC123", ".control.ini.Fresh1"})
        dir.Write(name, "[s]\nk=1\n");
    ASSERT_EQ(Write("k", "2"), 1);
    EXPECT_EQ(Temporaries(),
              (std::vector<std::string>{".control.ini.bak", ".control.ini.long123", ".other.ini.AbC123"}))
        << "only the names of this file's temporaries go";
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=2\n");
}

TEST_F(ProfileFilesTest, AWriterWaitsForTheLockAndGivesUpSayingSo) {
    dir.Write("control.ini", "[s]\nk=1\n");
    {
        platform::FileLock other;
        ASSERT_TRUE(other.Acquire(dir.File(".control.ini.lock"), std::chrono::milliseconds(0)).ok());
        // A short wait keeps the test quick, since the lock is held until the end of this block
        // and the write is bound to run out of time.
        profiles.SetLockWait(std::chrono::milliseconds(300));
        std::string error;
        EXPECT_EQ(Write("k", "2", &error), 0);
        EXPECT_NE(error.find("another writer has held it"), std::string::npos) << error;
        EXPECT_EQ(Read("s", "k"), "1") << "a reader does not wait for the lock";
    }
    // The other lock went with its block, so the same object can write again after its failure.
    EXPECT_EQ(Write("k", "3"), 1);
    EXPECT_EQ(Read("s", "k"), "3");
}

TEST_F(ProfileFilesTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kKeys = 1000;
    // Each write replaces the whole file. Without the lock, one process could put back a copy read
    // before the other's last write and so drop that key.
    auto writeAll = [](const std::string& prefix) {
        platform::ProfileFiles writer;
        int failed = 0;
        for (int i = 0; i < kKeys; ++i)
            failed += writer.WritePrivateProfileString("s", prefix + std::to_string(i), std::to_string(i),
                                                       "control.ini") == 0;
        return failed;
    };
    pid_t pid = fork();
    // An exit status keeps only 8 bits, so 256 failures would read as 0; the count is reduced to 0
    // or 1 first.
    if (pid == 0) _exit(writeAll("child") == 0 ? 0 : 1);
    int parentFailures = writeAll("parent");
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(parentFailures, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's writes all succeeded";
    int arrived = 0;
    for (const char* prefix : {"child", "parent"})
        for (int i = 0; i < kKeys; ++i) arrived += Read("s", prefix + std::to_string(i)) == std::to_string(i);
    EXPECT_EQ(arrived, 2 * kKeys);
}

} // namespace
