/*
 * Exercises reading and writing of INI settings through ProfileFiles, against real files in a
 * temporary folder that VEMOSSS_WINDIR names as the Windows directory. The fixture's helpers do
 * one read or write, and the tests then compare the file's bytes, its inode or the messages
 * gathered in `reported`. Writes go out singly, or are collected between BeginWrites and
 * CommitWrites and reach the file together. Tests that need another account, a process limit or a
 * second writer fork a child and learn its result from the exit status alone.
 */
#include "platform/profile/ProfileFiles.h"
#include "platform/files/FileLock.h"
#include "platform/text/Cp1252.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a Status into the 1 or 0 that the Windows profile calls return, so a test can compare it
// as a number.
int Code(const platform::Status& status) {
    return status ? 1 : 0;
}

// The order of the fields matters: `windir` takes its value from `dir`, and the callback given to
// `profiles` appends to `reported`, so both must be built before what uses them and destroyed
// after it.
class ProfileFilesTest : public testing::Test {
protected:
    // The default is empty, so a missing key and an empty value look alike here; tests that must
    // tell them apart call `profiles` with a default of their own. The result is built from the
    // returned length, which keeps any zero bytes inside a value.
    std::string Read(const std::string& section, const std::string& key,
                     const std::string& file = "control.ini") {
        char buffer[255];
        int n = profiles.GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
        return std::string(buffer, n);
    }
    // Writes to section "s" of control.ini. The reason is copied out on success too, so `error`
    // does not keep the text of an earlier failure.
    int Write(const std::string& key, const std::string& value, std::string* error = nullptr) {
        platform::Status written = profiles.WritePrivateProfileString("s", key, value, "control.ini");
        if (error) *error = written.reason();
        return Code(written);
    }
    // The names of the files in the folder that start with '.', but for the writers' lock file.
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            if (name.front() == '.' && name != ".control.ini.lock") names.push_back(name);
        }
        // A directory iterator promises no order, and the callers compare the whole list.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
    ScopedEnv windir{"VEMOSSS_WINDIR", dir.path()};
    std::vector<std::string> reported;
    platform::ProfileFiles profiles{[this](std::string_view m) { reported.emplace_back(m); }};
};

// Runs `body` in a child process (for limits and races that must not touch the test itself); its exit
// status.
template <typename F> int InChild(F body) {
    // The child leaves through _exit, so it runs neither the fixture's destructors nor the test
    // program's exit handlers, which belong to the parent. A failed EXPECT in the child would not
    // reach the parent either, so bodies report through their return value. Death by a signal
    // gives 128 plus its number, for example 137 for SIGKILL (9).
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(ProfileFilesTest, BareNameLivesInTheWindowsDirectoryWhateverItsCase) {
    dir.Write("CONTROL.INI", "[Screen Saver.Vemo's]\r\nSpeed=12\r\n");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "control.ini"), "12");
    EXPECT_EQ(Read("Screen Saver.Vemo's", "Speed", "Control.Ini"), "12");
    ASSERT_EQ(Code(profiles.WritePrivateProfileString("Screen Saver.Vemo's", "Speed", "3", "Control.INI")),
              1);
    // The write must land in the file that exists under another spelling; on a case-sensitive file
    // system a second file would otherwise appear beside it.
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
    // This first read loads the file, so the counted reads below start from a known file.
    ASSERT_EQ(Read("Screen Saver.Vemo's", "Method"), "Bounce");
    char buffer[255];
    int n = 0;
    // Only the calls themselves are counted: the result stays in a plain buffer and becomes a
    // string afterwards. The 19-character section name goes in as a literal, because a std::string
    // made from it here could take heap memory of its own.
    const std::optional<std::size_t> taken = CountAllocations([&] {
        for (int tick = 0; tick < 100; ++tick)
            n = profiles.GetPrivateProfileString("Screen Saver.Vemo's", "Method", "", buffer, sizeof buffer,
                                                 "control.ini");
    });
    if (!taken) GTEST_SKIP() << "a sanitizer build keeps its own allocator";
    EXPECT_EQ(std::string(buffer, n), "Bounce");
    EXPECT_EQ(*taken, 0u);
}

// The settings file is known by every name it has: a link to it, another path to it.
TEST_F(ProfileFilesTest, HoldsTheFileItReadByEveryNameOfIt) {
    dir.Write("CONTROL.INI", "[s]\r\nk=v\r\n");
    dir.Write("VSS.LOG", "\r\n");
    ASSERT_EQ(symlink(dir.File("CONTROL.INI").c_str(), dir.File("settings.log").c_str()), 0);
    // The read comes first because Holds is asked about the file that has been read.
    ASSERT_EQ(Read("s", "k"), "v");
    EXPECT_TRUE(profiles.Holds(dir.File("CONTROL.INI")));
    EXPECT_TRUE(profiles.Holds(dir.File("settings.log")));
    // The extra "/./" makes the text of the path differ while the file stays the same, so
    // comparing names as strings would not be enough.
    EXPECT_TRUE(profiles.Holds(dir.path() + "/./CONTROL.INI"));
    EXPECT_FALSE(profiles.Holds(dir.File("VSS.LOG")));
    EXPECT_FALSE(profiles.Holds(dir.File("control.ini.log")));
}

TEST_F(ProfileFilesTest, ValuesAreCutTo254Characters) {
    // The 255-byte buffer needs one byte for the terminating zero, so 254 of the 300 characters
    // fit.
    dir.Write("control.ini", "[s]\nk=" + std::string(300, 'a') + "\n");
    EXPECT_EQ(Read("s", "k"), std::string(254, 'a'));
}

TEST_F(ProfileFilesTest, MissingFileGivesTheDefault) {
    char buffer[255];
    // The returned length counts the copied default without its terminator: 4 for "dflt".
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "dflt", buffer, sizeof buffer, "control.ini"), 4);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
}

// Something other than a file where control.ini should be reads as missing, without opening it (a FIFO
// would block), and is said once, naming what it is.
TEST_F(ProfileFilesTest, AFifoADeviceOrAFolderAsTheFileReadsAsMissingAndIsSaidOnce) {
    // `what` is both the trace label and the wording expected in the message. The device is
    // reached through a symbolic link, so its kind has to be judged from the link's target, while
    // the message names the link's own path.
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"a character device",
         [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh Windows directory, because control.ini can be only one kind of
        // thing at a time and a message already given for one path must not hide the next.
        TempDir windows;
        ScopedEnv inner("VEMOSSS_WINDIR", windows.path());
        reported.clear();
        c.make(windows.File("control.ini"));
        char buffer[255];
        // Three rounds of a string read and an integer read make six reads in all, for which one
        // message is expected.
        for (int read = 0; read < 3; ++read) {
            EXPECT_EQ(
                profiles.GetPrivateProfileString("s", "k", "dflt", buffer, sizeof buffer, "control.ini"), 4);
            EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
        }
        ASSERT_EQ(reported.size(), 1u) << "said once";
        EXPECT_EQ(reported[0], windows.File("control.ini") + ": " + c.what +
                                   ", not a regular file: the settings there are read as missing");
    }
    reported.clear();
    // The loop's directories are gone, so this reads from the fixture's own folder, where no
    // control.ini exists.
    EXPECT_EQ(Read("s", "k"), "");
    EXPECT_TRUE(reported.empty()) << "a file that is not there yet is not a problem";
}

// A file that this account may not read, or that lies in a folder it may not search, reads as missing and
// is said once with why.
TEST_F(ProfileFilesTest, AFileThatCannotBeReadIsSaidOnceWithWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "the files are made unreadable to another account, as root";
    // The outer folder must be searchable by the second account; otherwise both cases would fail
    // there and not at the permissions they are meant to try.
    std::filesystem::permissions(dir.path(), std::filesystem::perms(0755));
    for (const char* folder : {"open", "shut"}) std::filesystem::create_directory(dir.File(folder));
    dir.Write("open/control.ini", "[s]\r\nk=v\r\n");
    dir.Write("shut/control.ini", "[s]\r\nk=v\r\n");
    // The two folders fail at different steps. In "open" the folder can be searched but the file
    // belongs to root with mode 0600, so opening it is refused; in "shut" mode 0700 already stops
    // the lookup of the file.
    std::filesystem::permissions(dir.File("open"), std::filesystem::perms(0755));
    std::filesystem::permissions(dir.File("open/control.ini"), std::filesystem::perms(0600));
    std::filesystem::permissions(dir.File("shut"), std::filesystem::perms(0700));
    const int status = InChild([&] {
        // The group is changed first, because a process that has given up root may no longer
        // change it.
        if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
        for (const char* folder : {"open", "shut"}) {
            ScopedEnv windows("VEMOSSS_WINDIR", dir.File(folder));
            std::vector<std::string> said;
            // The child needs its own reader and its own list: anything it added to the fixture's
            // `reported` would stay in the child's copy of memory.
            platform::ProfileFiles reader{[&](std::string_view m) { said.emplace_back(m); }};
            char buffer[255];
            for (int read = 0; read < 3; ++read)
                if (reader.GetPrivateProfileString("s", "k", "dflt", buffer, sizeof buffer, "control.ini") !=
                    4)
                    return 3;
            if (said != std::vector<std::string>{"cannot read " + dir.File(folder) +
                                                 "/control.ini: Permission "
                                                 "denied: the settings there are read as missing"})
                return 4;
        }
        return 0;
    });
    EXPECT_EQ(status, 0) << "2: no other account; 3: not read as missing; 4: not said once as it should be";
}

TEST_F(ProfileFilesTest, WriteKeepsEveryForeignByte) {
    // The text mixes CRLF with a bare LF, has a comment, a blank line and foreign sections, and
    // ends in a 0x1A byte, so that any tidying of the file would show.
    const std::string before =
        "; made by hand\r\n[boot]\r\nshell=progman.exe\r\n\r\n[Screen Saver.Vemo's]\r\n"
        "Speed=5\r\nMethod=Bounce\n[ScreenSaver]\r\nPassword=XYZ\r\n\x1a";
    dir.Write("control.ini", before);
    ASSERT_EQ(Code(profiles.WritePrivateProfileString("Screen Saver.Vemo's", "Speed", "42", "control.ini")),
              1);
    std::string after = before;
    // Swaps the 7 bytes of "Speed=5" in the expected text; the rest must come back unchanged.
    after.replace(after.find("Speed=5"), 7, "Speed=42");
    EXPECT_EQ(dir.Read("control.ini"), after);
}

TEST_F(ProfileFilesTest, FirstWriteCreatesTheWindowsDirectory) {
    // Neither "a" nor "a/b" exists yet, so the write has to make both levels before it can make
    // the file.
    std::string nested = dir.File("a/b");
    ScopedEnv inner("VEMOSSS_WINDIR", nested);
    ASSERT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "v", "control.ini")), 1);
    EXPECT_EQ(dir.Read("a/b/control.ini"), "[s]\r\nk=v\r\n");
}

TEST_F(ProfileFilesTest, ReadSeesAWriteByAnotherProcess) {
    dir.Write("control.ini", "[s]\nk=1\n");
    EXPECT_EQ(Read("s", "k"), "1");
    // Same size and, on a coarse clock, possibly the same time stamp: the replaced file is a new inode.
    std::string temp = dir.File("other");
    { std::ofstream(temp, std::ios::binary) << "[s]\nk=2\n"; }
    // The rename puts a different inode under the old name with the size still 8 bytes, so a check
    // of size and time alone could miss the change.
    ASSERT_EQ(std::rename(temp.c_str(), dir.File("control.ini").c_str()), 0);
    EXPECT_EQ(Read("s", "k"), "2");
    // The opposite case: the file is rewritten in place and grows from 8 to 10 bytes.
    dir.Write("control.ini", "[s]\nk=333\n"); // in place, another size
    EXPECT_EQ(Read("s", "k"), "333");
}

TEST_F(ProfileFilesTest, FailedWritesReturnZeroAndKeepTheOldFile) {
    dir.Write("control.ini", "[s]\nk=1\n");
    if (geteuid() != 0) { // root writes through permissions
        chmod(dir.path().c_str(), 0555);
        platform::Status written = profiles.WritePrivateProfileString("s", "k", "2", "control.ini");
        EXPECT_FALSE(written);
        EXPECT_FALSE(written.reason().empty());
        // The folder is made writable again because the steps below create files in it.
        chmod(dir.path().c_str(), 0755);
        EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\n");
    }
    // A folder stands where the file should go. The write must fail and leave the folder there.
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "2", dir.File("folder.ini"))), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.ini")));
    EXPECT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "2", dir.File("no/such/control.ini"))), 1)
        << "parents are made for a named path as well";
    // Here a parent is a regular file, so no folder can be made under that name; unlike "no/such"
    // above, the write has to fail, and the file in the way keeps its content.
    dir.Write("plain", "x");
    EXPECT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "2", dir.File("plain/control.ini"))), 0);
    EXPECT_EQ(dir.Read("plain"), "x");
    EXPECT_TRUE(Temporaries().empty()) << "no temporary file is left behind";
}

TEST_F(ProfileFilesTest, WriteGoesThroughASymbolicLink) {
    dir.Write("real.ini", "[s]\nk=1\n");
    std::filesystem::create_symlink(dir.File("real.ini"), dir.File("control.ini"));
    ASSERT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "2", "control.ini")), 1);
    // Renaming a new file over control.ini itself would replace the link with a regular file and
    // leave real.ini old, so the link must be followed before the replacement.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("control.ini")));
    EXPECT_EQ(dir.Read("real.ini"), "[s]\nk=2\n");
}

TEST_F(ProfileFilesTest, FilesThatAreNotTextNeverCrash) {
    std::string junk;
    // 7919 is odd, so every run of 256 values of `i` yields each byte value once, and 4096 bytes
    // hold 16 such rounds. The junk begins with 00 EF, which is no byte order mark.
    for (int i = 0; i < 4096; ++i) junk.push_back(static_cast<char>((i * 7919) & 0xFF));
    dir.Write("control.ini", junk);
    Read("s", "k");
    EXPECT_EQ(Code(profiles.WritePrivateProfileString("s", "k", "v", "control.ini")), 1);
    EXPECT_EQ(Read("s", "k"), "v");
    // The new section is added after the junk, which stays byte for byte at the front.
    EXPECT_EQ(dir.Read("control.ini").substr(0, junk.size()), junk);
    std::filesystem::create_directory(dir.File("dir.ini"));
    char buffer[255];
    EXPECT_EQ(profiles.GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, dir.File("dir.ini")), 0);
}

TEST_F(ProfileFilesTest, EmptyIntegersGiveTheDefault) {
    // "wide" is 2^32 + 10 and keeps only its low 32 bits, giving 10. The quotes around -2 are
    // taken off before the number is read, and blanks alone count as empty.
    dir.Write("control.ini", "[s]\nempty=\nblank=   \nhex=0x10\nwide=4294967306\nquoted=\"-2\"\n");
    for (auto [key, expected] : std::vector<std::pair<const char*, int>>{
             {"empty", 7}, {"blank", 7}, {"hex", 16}, {"wide", 10}, {"quoted", -2}, {"missing", 7}})
        EXPECT_EQ(profiles.GetPrivateProfileInt("s", key, 7, "control.ini"), expected) << key;
}

TEST_F(ProfileFilesTest, AUtf8MarkIsUnicodeTextThatKeepsItsMark) {
    const std::string mark = "\xEF\xBB\xBF";
    dir.Write("control.ini", mark + "[s]\r\nk=CAF\xC3\x89\r\n[\xE4\xB8\xAD]\r\nj=\xE2\x82\xAC\r\n");
    EXPECT_EQ(Read("s", "k"), "CAF\xC9") << "the first section is found, its text in Windows-1252";
    // A character that Windows-1252 lacks travels as a zero byte followed by its UTF-8 bytes,
    // hence the explicit length of 4. The euro sign does exist there, as 0x80, and so comes back
    // as a single byte.
    EXPECT_EQ(Read(std::string("\0\xE4\xB8\xAD", 4), "j"), "\x80")
        << "a character Windows-1252 lacks rides along";
    EXPECT_EQ(Read("?", "j"), "");
    ASSERT_EQ(Write("k", "\xC9t\xE9"), 1);
    ASSERT_EQ(Write("new", "\x80"), 1);
    EXPECT_EQ(dir.Read("control.ini"),
              mark +
                  "[s]\r\nk=\xC3\x89t\xC3\xA9\r\nnew=\xE2\x82\xAC\r\n[\xE4\xB8\xAD]\r\nj=\xE2\x82\xAC\r\n");
    EXPECT_EQ(Read("s", "k"), "\xC9t\xE9");
}

TEST_F(ProfileFilesTest, AUtf16FileIsWrittenBackInItsOwnEncoding) {
    // Sets a zero byte beside each character, after it for little-endian and before it for
    // big-endian; that is right for ASCII only.
    auto utf16 = [](std::string_view ascii, bool le) {
        std::string out = le ? "\xFF\xFE" : "\xFE\xFF";
        for (char c : ascii) out += le ? std::string{c, '\0'} : std::string{'\0', c};
        return out;
    };
    for (bool le : {true, false}) {
        dir.Write("control.ini", utf16("[s]\r\nk=1\r\n[t]\r\nx=2\r\n", le));
        EXPECT_EQ(Read("s", "k"), "1");
        EXPECT_EQ(Read("t", "x"), "2");
        ASSERT_EQ(Write("k", "3"), 1);
        // A section added to a file that has text is set off by a blank line, as the expected text
        // shows; it too must be written in the file's encoding.
        ASSERT_EQ(Code(profiles.WritePrivateProfileString("u", "y", "4", "control.ini")), 1);
        EXPECT_EQ(dir.Read("control.ini"), utf16("[s]\r\nk=3\r\n[t]\r\nx=2\r\n\r\n[u]\r\ny=4\r\n", le))
            << (le ? "little-endian" : "big-endian");
    }
}

// A Unicode file's values keep the characters that Windows-1252 lacks, from the read back to the write, and
// a value written as it was read leaves the file as it was.
TEST_F(ProfileFilesTest, UnicodeValuesKeepWhatWindows1252Lacks) {
    const std::string name = "/tmp/\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC.bmp";
    const std::string carried = platform::AnsiFromUtf8(name);
    // Makes sure that the name really has characters outside Windows-1252; without them the rest
    // would prove nothing.
    ASSERT_TRUE(platform::HoldsWideCharacters(carried));
    // Goes through QString because the text is not ASCII, then splits each 16-bit unit low byte
    // first: U+03A9 becomes A9 03.
    auto utf16le = [](const std::string& utf8) {
        std::string out = "\xFF\xFE";
        for (char16_t u : QString::fromStdString(utf8).toStdU16String())
            out += std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        return out;
    };
    const std::string body = "[s]\r\nPicture=" + name + "\r\nSpeed = 12\r\n";
    for (const std::string& before : {"\xEF\xBB\xBF" + body, utf16le(body)}) {
        dir.Write("control.ini", before);
        EXPECT_TRUE(profiles.HoldsUnicode("control.ini"));
        ASSERT_EQ(Read("s", "Picture"), carried);
        // Writes back exactly what was read. Were the characters lost on the way in, or the blanks
        // around "Speed = 12" respelt, the bytes below would differ.
        ASSERT_EQ(Write("Picture", carried), 1);
        ASSERT_EQ(Write("Speed", "12"), 1);
        EXPECT_EQ(dir.Read("control.ini"), before) << "byte for byte";

        const std::string other = platform::AnsiFromUtf8("/tmp/\xD0\x96.bmp");
        ASSERT_EQ(Write("Picture", other), 1);
        EXPECT_EQ(Read("s", "Picture"), other);
        const std::string after = "[s]\r\nPicture=/tmp/\xD0\x96.bmp\r\nSpeed = 12\r\n";
        // The first byte tells which of the two encodings this round uses, since only the UTF-8
        // text starts with EF.
        EXPECT_EQ(dir.Read("control.ini"), before[0] == '\xEF' ? "\xEF\xBB\xBF" + after : utf16le(after));
    }

    // A Windows-1252 file cannot hold them: the write fails and changes nothing, also in a batch.
    const std::string ansi = "[s]\r\nPicture=/tmp/a.bmp\r\n";
    dir.Write("control.ini", ansi);
    EXPECT_FALSE(profiles.HoldsUnicode("control.ini"));
    std::string error;
    EXPECT_EQ(Write("Picture", carried, &error), 0);
    EXPECT_NE(error.find("Windows-1252"), std::string::npos) << error;
    // The refused write returns 0 at once and also spoils the batch, so the "Speed" write that was
    // accepted before it must not reach the file either.
    profiles.BeginWrites();
    EXPECT_EQ(Write("Speed", "3"), 1);
    EXPECT_EQ(Write("Picture", carried), 0) << "refused at once";
    EXPECT_FALSE(profiles.CommitWrites()) << "the batch it spoilt writes nothing";
    EXPECT_EQ(dir.Read("control.ini"), ansi);
    EXPECT_FALSE(profiles.HoldsUnicode("missing.ini")) << "a new file is made as Windows-1252";
}

TEST_F(ProfileFilesTest, ACutNeverSplitsACarriedCharacter) {
    // The last character is carried as 4 bytes, a zero and three of UTF-8, which makes 256 in all.
    // Only 2 of the 254 places are left after the letters, so the whole character is dropped and
    // not cut in half.
    std::string value = std::string(252, 'a') + "\xE6\x97\xA5";
    dir.Write("control.ini", "\xEF\xBB\xBF[s]\nk=" + value + "\n");
    EXPECT_EQ(Read("s", "k"), std::string(252, 'a'));
}

// OK without edits writes every option: writing the value already stored leaves its line, and the file,
// as they were, whatever blanks, tabs and quotes it was spelt with.
TEST_F(ProfileFilesTest, WritingTheStoredValueLeavesTheFileAlone) {
    const std::string before =
        "[s]\r\nSpeed = 12\r\nMethod=Bounce  \r\nMute\t=\tTrue\r\nPicture2=\"/tmp/a.bmp\"\r\nEmpty = \r\n";
    dir.Write("control.ini", before);
    struct stat was {};
    ASSERT_EQ(stat(dir.File("control.ini").c_str(), &was), 0);
    profiles.BeginWrites();
    // "method" is in lower case on purpose: it has to find the line "Method" without respelling
    // it. Picture2 is given without the quotes that the file has around it.
    for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{{"Speed", "12"},
                                                                              {"method", "Bounce"},
                                                                              {"Mute", "True"},
                                                                              {"Picture2", "/tmp/a.bmp"},
                                                                              {"Empty", ""}})
        EXPECT_EQ(Write(key, value), 1) << key;
    EXPECT_TRUE(profiles.CommitWrites());
    EXPECT_EQ(Write("Speed", "12"), 1);
    EXPECT_EQ(dir.Read("control.ini"), before);
    struct stat now {};
    ASSERT_EQ(stat(dir.File("control.ini").c_str(), &now), 0);
    // A replacement with equal bytes would pass the comparison above, but the new file would have
    // another inode.
    EXPECT_EQ(now.st_ino, was.st_ino) << "not even replaced";

    ASSERT_EQ(Write("Speed", "13"), 1);
    // The text before the equals sign stays, with its blank, while everything after it is
    // replaced: "Speed = 12" becomes "Speed =13".
    EXPECT_EQ(dir.Read("control.ini"), "[s]\r\nSpeed =13\r\nMethod=Bounce  \r\nMute\t=\tTrue\r\n"
                                       "Picture2=\"/tmp/a.bmp\"\r\nEmpty = \r\n")
        << "a changed value changes only its line";
}

// A value with a line break would add lines of its own: the write fails and changes nothing.
TEST_F(ProfileFilesTest, ALineBreakIsRefusedAndChangesNothing) {
    const std::string before = "[ScreenSaver]\r\nPassword=A*\r\n[s]\r\nk=1\r\n";
    dir.Write("control.ini", before);
    // Written as it stands, this value would begin a second [ScreenSaver] section with an empty
    // Password line.
    const std::string injected = "/tmp/x\n[ScreenSaver]\nPassword=\n.bmp";
    for (const std::string& value : {injected, std::string("a\rb"), std::string("a\r\n")}) {
        std::string error;
        EXPECT_EQ(Write("Picture", value, &error), 0);
        EXPECT_NE(error.find("line break"), std::string::npos) << error;
        // The section and key names end up in the file's lines too, so a line break in either is
        // refused like one in a value.
        EXPECT_EQ(Code(profiles.WritePrivateProfileString("s\n[ScreenSaver", "k", "1", "control.ini")), 0);
        EXPECT_EQ(Code(profiles.WritePrivateProfileString("s", "k\r", "1", "control.ini")), 0);
    }
    profiles.BeginWrites();
    EXPECT_EQ(Write("k", "2"), 1);
    EXPECT_EQ(Write("Picture", injected), 0);
    // A write after the refused one is still accepted, so the caller learns of the spoilt batch
    // from the commit, which gives the line break as its reason.
    EXPECT_EQ(Write("j", "3"), 1);
    platform::Status committed = profiles.CommitWrites();
    EXPECT_FALSE(committed);
    EXPECT_NE(committed.reason().find("line break"), std::string::npos) << committed.reason();
    EXPECT_EQ(dir.Read("control.ini"), before);
    EXPECT_EQ(Read("ScreenSaver", "Password"), "A*");
    EXPECT_TRUE(Temporaries().empty());
}

// Names that differ only in letter case name one file, new or not, and its writes keep their order.
TEST_F(ProfileFilesTest, ABatchKeepsItsOrderWhateverTheNamesLetterCase) {
    for (bool exists : {false, true}) {
        // Removes what the previous round left; in the first round there is nothing, which is no
        // error.
        std::filesystem::remove(dir.File("control.ini"));
        if (exists) dir.Write("control.ini", "[s]\r\nk=0\r\n");
        profiles.BeginWrites();
        // With no file on disk, the spellings have nothing to be matched against except each
        // other. Treated as separate files, they would leave several files or lose the order of
        // the four values.
        for (auto [file, value] : std::vector<std::pair<const char*, const char*>>{
                 {"control.ini", "1"}, {"CONTROL.INI", "2"}, {"Control.Ini", "3"}, {"CONTROL.INI", "4"}})
            EXPECT_TRUE(profiles.WritePrivateProfileString("s", "k", value, file)) << file;
        ASSERT_TRUE(profiles.CommitWrites());
        std::vector<std::string> files;
        // Names with a leading dot are passed over, so the writers' lock file does not count.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().front() != '.') files.push_back(entry.path().filename());
        EXPECT_EQ(files, std::vector<std::string>{"control.ini"}) << (exists ? "existing" : "new");
        EXPECT_EQ(Read("s", "k"), "4") << "the last write wins";
    }
}

// A batch that ends without a commit writes nothing; an inner one that does spoils the outer one.
TEST_F(ProfileFilesTest, ADiscardedBatchWritesNothing) {
    dir.Write("control.ini", "[s]\nk=1\n");
    profiles.BeginWrites();
    EXPECT_EQ(Write("k", "2"), 1);
    profiles.DiscardWrites();
    EXPECT_EQ(Write("j", "5"), 1) << "no batch is open any more";
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\nj=5\n");

    profiles.BeginWrites();
    EXPECT_EQ(Write("k", "3"), 1);
    // The inner batch is discarded although the outer one goes on to commit. The outer commit must
    // then fail as a whole, and its own k=3 is lost with the inner j=6.
    profiles.BeginWrites();
    EXPECT_EQ(Write("j", "6"), 1);
    profiles.DiscardWrites();
    EXPECT_FALSE(profiles.CommitWrites());
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\nj=5\n");
}

TEST_F(ProfileFilesTest, AFileOverTheLimitReadsAsMissingAndIsNeverRewritten) {
    const std::string head = "[s]\r\nk=v\r\n";
    // Growing the file with resize_file fills it with zero bytes, which most file systems keep as
    // a hole, so a file at the limit is quick to make.
    auto sparse = [&](std::size_t size) {
        dir.Write("control.ini", head);
        std::filesystem::resize_file(dir.File("control.ini"), size);
    };
    sparse(platform::limits::kProfile);
    EXPECT_EQ(Read("s", "k"), "v") << "a file of just the limit is read";
    EXPECT_TRUE(reported.empty());

    // One byte more turns the whole file into a missing one: reads give their default, and a write
    // is refused, since it could not keep content that was not read.
    sparse(platform::limits::kProfile + 1);
    EXPECT_EQ(Read("s", "k"), "");
    EXPECT_EQ(profiles.GetPrivateProfileInt("s", "k", 7, "control.ini"), 7);
    std::string error;
    EXPECT_EQ(Write("k", "w", &error), 0);
    EXPECT_NE(error.find("larger than the 16 MiB"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(dir.File("control.ini")), platform::limits::kProfile + 1);
    EXPECT_EQ(dir.Read("control.ini").substr(0, head.size()), head);
    // One more read after several reads and a write, to show that the message is not repeated.
    Read("s", "k");
    ASSERT_EQ(reported.size(), 1u) << "said once";
    EXPECT_NE(reported[0].find(dir.File("control.ini")), std::string::npos) << reported[0];
    EXPECT_TRUE(Temporaries().empty());
}

// A write that would take the file past the limit fails: the file would read as missing from then on.
TEST_F(ProfileFilesTest, AWriteThatWouldGrowTheFilePastTheLimitFailsAndKeepsIt) {
    const std::string head = "[s]\r\nk=v\r\n";
    dir.Write("control.ini", head);
    // Leaves room for 4 more bytes. The 14 characters of "a longer value" in place of "v" add 13
    // and go past the limit, while "w" adds none and fits.
    std::filesystem::resize_file(dir.File("control.ini"), platform::limits::kProfile - 4);
    std::string error;
    EXPECT_EQ(Write("k", "a longer value", &error), 0);
    EXPECT_NE(error.find("would grow larger than the 16 MiB"), std::string::npos) << error;
    EXPECT_EQ(std::filesystem::file_size(dir.File("control.ini")), platform::limits::kProfile - 4);
    EXPECT_EQ(Read("s", "k"), "v") << "the settings are still read";
    EXPECT_EQ(Write("k", "w"), 1) << "a write the file can hold is made";
    EXPECT_EQ(Read("s", "k"), "w");
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(ProfileFilesTest, ABatchReplacesTheFileOnceWithAllItsWrites) {
    dir.Write("control.ini", "[s]\nk=1\n");
    profiles.BeginWrites();
    for (const char* key : {"k", "a", "b"}) EXPECT_EQ(Write(key, "2"), 1);
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=1\n") << "nothing is written before the commit";
    // Reads during a batch see the file as it is on disk, not the writes that are waiting.
    EXPECT_EQ(Read("s", "k"), "1");
    EXPECT_TRUE(profiles.CommitWrites());
    // The existing key changes where it stands, and the new keys follow in the order they were
    // written.
    EXPECT_EQ(dir.Read("control.ini"), "[s]\nk=2\na=2\nb=2\n");
    EXPECT_EQ(Read("s", "b"), "2");
}

TEST_F(ProfileFilesTest, AWriteFailingHalfWayChangesNothing) {
    const std::string before = "[boot]\nshell=progman.exe\n[s]\nk=1\n";
    dir.Write("control.ini", before);
    // The file may not grow past its size: the new file fails part way through being written.
    int status = InChild([&] {
        // By default SIGXFSZ kills a process that writes past its file size limit; when it is
        // ignored, the write fails with an error that the commit can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The "long" line needs 70 bytes (5 for the name and equals sign, 64 for the value, 1 for
        // the line end) but the limit allows 8 more than the old size. The limit holds for the
        // whole process, which is why this runs in a child.
        rlimit limit{before.size() + 8, before.size() + 8};
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::ProfileFiles writer;
        writer.BeginWrites();
        // Within a batch these calls only collect, so both should succeed; the failure is expected
        // from the commit.
        if (!writer.WritePrivateProfileString("s", "k", "2", "control.ini") ||
            !writer.WritePrivateProfileString("s", "long", std::string(64, 'x'), "control.ini"))
            return 2;
        platform::Status committed = writer.CommitWrites();
        return !committed && !committed.reason().empty() ? 0 : 1;
    });
    EXPECT_EQ(status, 0) << "the commit failed and said why";
    EXPECT_EQ(dir.Read("control.ini"), before);
    EXPECT_TRUE(Temporaries().empty());
}

// Every writer makes its temporary files under the lock: one found by the next writer, however young, is a
// dead writer's copy of the whole file (the password line with it).
TEST_F(ProfileFilesTest, TheNextWriteRemovesEveryTemporaryFileAtOnce) {
    dir.Write("control.ini", "[s]\nk=1\n");
    // The names to go have exactly six letters or digits after this file's name. "long123" has
    // seven, "bak" has three, and ".other.ini.AbC123" belongs to another file, so those stay.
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
        // The lock is held by another object in this same process, so it has to shut out other
        // holders here as well as other processes.
        ASSERT_TRUE(other.Acquire(dir.File(".control.ini.lock"), std::chrono::milliseconds(0)).ok());
        // A short wait keeps the test quick; the write below gives up after it.
        profiles.SetLockWait(std::chrono::milliseconds(300));
        std::string error;
        EXPECT_EQ(Write("k", "2", &error), 0);
        EXPECT_NE(error.find("another writer has held it"), std::string::npos) << error;
        EXPECT_EQ(Read("s", "k"), "1") << "a reader does not wait for the lock";
    }
    // The end of the block released the lock, so the same writer now succeeds without being set up
    // anew.
    EXPECT_EQ(Write("k", "3"), 1);
    EXPECT_EQ(Read("s", "k"), "3");
}

TEST_F(ProfileFilesTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kKeys = 1000;
    // Each process makes its own writer after the fork and returns how many writes failed. The
    // prefixes keep the keys apart, so neither process overwrites the other's values on purpose.
    auto writeAll = [](const std::string& prefix) {
        platform::ProfileFiles writer;
        int failed = 0;
        for (int i = 0; i < kKeys; ++i)
            failed += Code(writer.WritePrivateProfileString("s", prefix + std::to_string(i),
                                                            std::to_string(i), "control.ini")) == 0;
        return failed;
    };
    pid_t pid = fork();
    if (pid == 0) _exit(writeAll("child") == 0 ? 0 : 1);
    int parentFailures = writeAll("parent");
    int status = 0;
    // The child must have finished before the keys are counted below.
    waitpid(pid, &status, 0);
    EXPECT_EQ(parentFailures, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's writes all succeeded";
    // Each write replaces the whole file. If reading the old text and replacing it were not under
    // one lock, a process could put back a copy without the other's latest key, and fewer than
    // 2000 keys would arrive even though each write reported success.
    int arrived = 0;
    for (const char* prefix : {"child", "parent"})
        for (int i = 0; i < kKeys; ++i) arrived += Read("s", prefix + std::to_string(i)) == std::to_string(i);
    EXPECT_EQ(arrived, 2 * kKeys);
}

} // namespace
