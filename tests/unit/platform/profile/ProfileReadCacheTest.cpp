// Values read from the Windows directory are kept only while nothing there, or on the way to it, changes.
#include "platform/profile/ProfileReadCache.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Opening the stream empties an existing file in place, so it stays the same file and only its
// contents change. The temporary stream is destroyed at the end of the statement, which flushes
// and closes it, so the whole text is written before the caller's next read. Binary mode keeps
// each \r\n as spelt.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Reads "Method" the way the platform does: from the cache when it holds it, else "from the file" (here
// a marker that counts), kept afterwards.
struct Reader {
    platform::ProfileReadCache cache;
    int fileReads = 0;
    // Keep takes no directory, so the Find before it is what ties a kept value to dir; calling
    // Keep without that Find would leave the cache with no directory to watch. watchJustHeard is
    // handed through as the promise of an event loop that it has already reported what the watch
    // heard.
    std::string Read(const std::string& dir, bool watchJustHeard = false) {
        if (const std::string* kept =
                cache.Find(dir, "Screen Saver.Vemo's", "Method", "", 255, "control.ini", watchJustHeard))
            return *kept;
        // The count is part of the value, so a second trip to the file returns "read 2" and shows
        // up both in the text and in fileReads.
        ++fileReads;
        const std::string value = "read " + std::to_string(fileReads);
        cache.Keep("Screen Saver.Vemo's", "Method", "", 255, "control.ini", value);
        return value;
    }
};

TEST(ProfileReadCache, AValueNothingChangedIsReadFromTheFileOnce) {
    TempDir t;
    WriteFile(t.File("control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\n");
    Reader r;
    const std::string first = r.Read(t.path());
    // Comparing the text as well as the count shows that the cache hands back the value it was
    // given, "read 1", a hundred times over.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.Read(t.path()), first);
    EXPECT_EQ(r.fileReads, 1);
}

// One way to disturb the path; name becomes the test's suffix, so it has to be unique and made of
// letters and digits.
struct Change {
    const char* name;
    std::function<void(const TempDir& t)> make;
};

// The Windows directory is t/a/windows; each change must make the next read ask the file again.
const Change kChanges[] = {
    {"FileWrittenInPlace",
     [](const TempDir& t) {
         // The file keeps its directory entry here; only its contents are rewritten.
         WriteFile(t.File("a/windows/control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
     }},
    {"FileReplacedByARename",
     [](const TempDir& t) {
         // The new text is complete before the rename, so control.ini changes only by its name
         // pointing at another file, never by a write to the old one.
         WriteFile(t.File("a/windows/new.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
         fs::rename(t.File("a/windows/new.ini"), t.File("a/windows/control.ini"));
     }},
    {"FileRemoved", [](const TempDir& t) { fs::remove(t.File("a/windows/control.ini")); }},
    {"FileMadeUnreadable", [](const TempDir& t) { ::chmod(t.File("a/windows/control.ini").c_str(), 0); }},
    {"AnotherNameForTheFileCreated",
     [](const TempDir& t) { WriteFile(t.File("a/windows/CONTROL.INI"), "[Screen Saver.Vemo's]\r\n"); }},
    {"FileWrittenByAnotherProcess",
     [](const TempDir& t) {
         const std::string path = t.File("a/windows/control.ini");
         // The child leaves through _exit, so it neither runs the test program's exit handlers nor
         // flushes output buffers copied from the parent. It checks fclose too, because the
         // buffered line may reach the file only there.
         const pid_t child = ::fork();
         if (child == 0) {
             std::FILE* f = std::fopen(path.c_str(), "ab");
             const bool ok = f && std::fputs("Speed=9\r\n", f) >= 0 && std::fclose(f) == 0;
             ::_exit(ok ? 0 : 1);
         }
         // Starting at -1 makes a failed fork or waitpid fail the check below, since status is
         // then never filled in.
         int status = -1;
         ::waitpid(child, &status, 0);
         // Inside a lambda a failed ASSERT leaves only the lambda; the test body still goes on to
         // its next read, with the failure recorded.
         ASSERT_EQ(status, 0);
     }},
    {"DirectoryReplaced",
     [](const TempDir& t) {
         // The old directory lives on as a/old, and a watch set on it would follow it there. The
         // cache has to notice that the same path now names another directory.
         fs::rename(t.File("a/windows"), t.File("a/old"));
         fs::create_directory(t.File("a/windows"));
         WriteFile(t.File("a/windows/control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
     }},
    {"FolderOnTheWayReplaced",
     [](const TempDir& t) {
         // Nothing inside the windows directory is touched, only a folder above it is renamed, so
         // watching the last directory alone would miss this.
         fs::rename(t.File("a"), t.File("b"));
         fs::create_directories(t.File("a/windows"));
         WriteFile(t.File("a/windows/control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
     }},
    {"FolderOnTheWayMadeALink",
     [](const TempDir& t) {
         fs::create_directories(t.File("elsewhere/windows"));
         WriteFile(t.File("elsewhere/windows/control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
         fs::rename(t.File("a"), t.File("b"));
         fs::create_directory_symlink(t.File("elsewhere"), t.File("a"));
     }},
};

// googletest finds this overload by its name and argument type and prints the change's name in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class ProfileReadCacheChange : public testing::TestWithParam<Change> {};

TEST_P(ProfileReadCacheChange, MakesTheNextReadAskTheFile) {
    TempDir t;
    fs::create_directories(t.File("a/windows"));
    WriteFile(t.File("a/windows/control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\n");
    Reader r;
    const std::string dir = t.File("a/windows");
    // The first read fills the cache and the second must be served from it. Without that check, a
    // cache that never kept anything would also reach a count of 2 after the change.
    r.Read(dir);
    r.Read(dir);
    ASSERT_EQ(r.fileReads, 1);
    GetParam().make(t);
    r.Read(dir);
    EXPECT_EQ(r.fileReads, 2);
    // And the values are kept again from there on.
    r.Read(dir);
    EXPECT_EQ(r.fileReads, 2);
}

INSTANTIATE_TEST_SUITE_P(Changes, ProfileReadCacheChange, testing::ValuesIn(kChanges),
                         [](const testing::TestParamInfo<Change>& info) { return info.param.name; });

// The counterpart of the changes above: other.txt appears in a, and b beside a, both in folders on
// the way to the file, yet neither alters what a/windows/control.ini names, so the count stays at
// 1.
TEST(ProfileReadCache, ChangesBesideThePathKeepTheValues) {
    TempDir t;
    fs::create_directories(t.File("a/windows"));
    WriteFile(t.File("a/windows/control.ini"), "[Screen Saver.Vemo's]\r\n");
    Reader r;
    const std::string dir = t.File("a/windows");
    r.Read(dir);
    WriteFile(t.File("a/other.txt"), "x");
    fs::create_directory(t.File("b"));
    r.Read(dir);
    EXPECT_EQ(r.fileReads, 1);
}

TEST(ProfileReadCache, AWindowsDirectoryThatAppearsLaterIsSeen) {
    TempDir t;
    // Neither config nor vemosss exists yet, so the cache has to notice the missing part of the
    // path being created, not just changes in a directory it can open.
    const std::string dir = t.File("config/vemosss");
    Reader r;
    r.Read(dir);
    r.Read(dir);
    ASSERT_EQ(r.fileReads, 1) << "the missing file's answer is kept too";
    fs::create_directories(dir);
    r.Read(dir);
    EXPECT_EQ(r.fileReads, 2);
    WriteFile(dir + "/control.ini", "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
    r.Read(dir);
    EXPECT_EQ(r.fileReads, 3) << "and the file made in it";
}

// Going from one to two and back costs three file reads: the switch drops the first directory's
// values, and returning to it does not bring them back.
TEST(ProfileReadCache, AnotherWindowsDirectoryKeepsNothingOfTheFirst) {
    TempDir one, two;
    Reader r;
    r.Read(one.path());
    r.Read(two.path());
    EXPECT_EQ(r.fileReads, 2);
    r.Read(one.path());
    EXPECT_EQ(r.fileReads, 3);
}

TEST(ProfileReadCache, AWriteOfThisProgramForgetsAtOnce) {
    TempDir t;
    Reader r;
    r.Read(t.path());
    // Nothing on disk changes in this test, so the second file read can come only from Forget.
    r.cache.Forget();
    r.Read(t.path());
    EXPECT_EQ(r.fileReads, 2);
}

// A file system that inotify does not hear every change of keeps nothing: each read asks the file, also
// one that an event loop vouches for.
TEST(ProfileReadCache, AnUnwatchableDirectoryKeepsNothing) {
    Reader r;
    // Nothing here alters the path, yet three plain and three vouched reads make six file reads.
    // Were the promise of the loop enough by itself, the second three would wrongly be served from
    // the cache.
    for (int i = 0; i < 3; ++i) r.Read("/proc/self");
    for (int i = 0; i < 3; ++i) r.Read("/proc/self", true);
    EXPECT_EQ(r.fileReads, 6);
}

// poll also returns 1 for an error or hang-up on the descriptor, so POLLIN is checked as well. A
// waitMs of 0 only looks at the present state and does not wait.
bool Readable(int fd, int waitMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLIN);
}

// An event loop waits on the descriptor and says what it heard; reads it vouches for then ask nothing more.
TEST(ProfileReadCache, WhatTheLoopHeardDecidesTheReadsItVouchesFor) {
    TempDir t;
    WriteFile(t.File("control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\n");
    Reader r;
    r.Read(t.path());
    ASSERT_GE(r.cache.Descriptor(), 0);
    // The file was written before the first read set up the watch, so no event may be pending yet.
    EXPECT_FALSE(Readable(r.cache.Descriptor(), 0));
    for (int i = 0; i < 3; ++i) r.Read(t.path(), true);
    EXPECT_EQ(r.fileReads, 1) << "nothing changed";

    WriteFile(t.File("control.ini"), "[Screen Saver.Vemo's]\r\nMethod=Random\r\n");
    // The 10 seconds are an upper limit for a slow machine; poll returns as soon as the event
    // arrives.
    ASSERT_TRUE(Readable(r.cache.Descriptor(), 10000)) << "the loop is woken by the change";
    // Heard takes in the pending events. If they stayed queued, a loop polling this descriptor
    // would wake again and again for the same change.
    r.cache.Heard();
    EXPECT_FALSE(Readable(r.cache.Descriptor(), 0)) << "and does not wake again for it";
    r.Read(t.path(), true);
    EXPECT_EQ(r.fileReads, 2) << "the change it heard makes the next read ask the file";
    // One vouched and one plain read both find the value kept after the second file read, so a
    // change that was heard costs a single read.
    r.Read(t.path(), true);
    r.Read(t.path());
    EXPECT_EQ(r.fileReads, 2);
}

TEST(ProfileReadCache, AFileNamedByItsPathIsNotKept) {
    TempDir t;
    platform::ProfileReadCache cache;
    const std::string file = t.File("other.ini");
    // Find misses both before and after Keep, so Keep drops a value whose file is given by a full
    // path: that file may lie outside the directory being watched.
    EXPECT_EQ(cache.Find(t.path(), "s", "k", "", 255, file), nullptr);
    cache.Keep("s", "k", "", 255, file, "v");
    EXPECT_EQ(cache.Find(t.path(), "s", "k", "", 255, file), nullptr);
}

TEST(ProfileReadCache, EachWayOfAskingIsKeptApart) {
    TempDir t;
    platform::ProfileReadCache cache;
    // This miss is needed first, as it tells the cache which directory the following Keep belongs
    // to.
    ASSERT_EQ(cache.Find(t.path(), "s", "k", "", 255, "control.ini"), nullptr);
    cache.Keep("s", "k", "", 255, "control.ini", "long value");
    // Size and default shape the answer: "long value" has ten characters and could not be returned
    // whole to a caller asking with 5, so such a request must not be given the kept text.
    EXPECT_EQ(cache.Find(t.path(), "s", "k", "", 5, "control.ini"), nullptr) << "another buffer size";
    EXPECT_EQ(cache.Find(t.path(), "s", "k", "x", 255, "control.ini"), nullptr) << "another default";
    // Section names match in any case in the file itself, but the cache compares them exactly.
    // Another spelling only costs one more file read and cannot give a wrong value.
    EXPECT_EQ(cache.Find(t.path(), "S", "k", "", 255, "control.ini"), nullptr) << "another spelling";
    ASSERT_NE(cache.Find(t.path(), "s", "k", "", 255, "control.ini"), nullptr);
    EXPECT_EQ(*cache.Find(t.path(), "s", "k", "", 255, "control.ini"), "long value");
}

} // namespace
