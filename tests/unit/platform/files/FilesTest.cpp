// The file module in a folder that another account can write: what it follows, opens, replaces and locks.
#include "platform/files/Files.h"
#include "platform/files/FileLock.h"
#include "platform/files/FilePlace.h"
#include "platform/files/FileReplacement.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An account that is neither the test's nor root: only root can give a file to it.
constexpr uid_t kOther = 65534;

// Runs `body` in a child process that is ended when it takes longer than any file operation may: a step
// that blocks on a FIFO fails the test instead of hanging it. The child's exit status, or 128 + its signal.
int InChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Outcome {
    bool ok = false;
    std::string reason;
};

// `step` run in a child; whether it succeeded and why not.
Outcome Try(const std::function<platform::Status()>& step) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {false, "no pipe"};
    const int status = InChild([&] {
        close(pipeFds[0]);
        platform::Status done = step();
        const std::string& reason = done.reason();
        const bool written =
            write(pipeFds[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
        return done.ok() ? 0 : written ? 1 : 2;
    });
    close(pipeFds[1]);
    std::string reason;
    char chunk[512];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        reason.append(chunk, static_cast<std::size_t>(n));
    close(pipeFds[0]);
    if (status == 128 + SIGALRM) return {false, "blocked"};
    return {status == 0, reason};
}

class PlantedFiles : public testing::Test {
public:
    TempDir shared; // the Windows directory, which another account can write
    TempDir home;   // where the user keeps a file that the other account cannot write
    std::string important = home.File("important.txt");

    void SetUp() override { home.Write("important.txt", "the user's own\n"); }
    bool Root() const { return geteuid() == 0; }
};

// What another account can leave under a name that the program writes, and what the program then does.
struct Planted {
    const char* what;
    bool needsRoot;
    // Puts the thing at `path`; false when this machine cannot make it.
    std::function<bool(const PlantedFiles&, const std::string& path)> plant;
    bool followed; // a write goes through to the user's important.txt
};

std::vector<Planted> PlantedThings() {
    auto link = [](uid_t owner) {
        return [owner](const PlantedFiles& t, const std::string& path) {
            fs::create_symlink(t.important, path);
            return owner == geteuid() || lchown(path.c_str(), owner, owner) == 0;
        };
    };
    return {
        {"a link another account made", true, link(kOther), false},
        {"a link of the user's", false, link(geteuid()), true},
        {"a FIFO", false,
         [](const PlantedFiles&, const std::string& path) { return mkfifo(path.c_str(), 0666) == 0; }, false},
        {"a folder", false,
         [](const PlantedFiles&, const std::string& path) { return fs::create_directory(path); }, false},
        {"a socket", false,
         [](const PlantedFiles&, const std::string& path) {
             int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             if (path.size() >= sizeof address.sun_path) return false;
             path.copy(address.sun_path, path.size());
             const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             close(fd);
             return bound;
         },
         false},
        {"a device", false,
         [](const PlantedFiles&, const std::string& path) {
             // Where device files cannot be made, a link of the user's to one stands for it.
             return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ||
                    (fs::create_symlink("/dev/null", path), true);
         },
         false},
        {"a link of the user's to a FIFO", false,
         [](const PlantedFiles& t, const std::string& path) {
             const std::string fifo = t.home.File("fifo");
             fs::remove(fifo);
             return mkfifo(fifo.c_str(), 0666) == 0 && (fs::create_symlink(fifo, path), true);
         },
         false},
    };
}

// Appending, replacing and checking a log name never follow a planted link, never block and write only
// regular files: the user's file behind the name stays as it was unless the user made the link.
TEST_F(PlantedFiles, AppendReplaceAndCheckWriteOnlyRegularFilesAndFollowNoPlantedLink) {
    const std::string log = shared.File("VSS.LOG");
    struct Operation {
        const char* name;
        std::function<platform::Status()> step;
        const char* written; // what important.txt holds after it went through
    };
    const Operation operations[] = {
        {"append", [&] { return platform::AppendToFile(log, "line\r\n"); }, "the user's own\nline\r\n"},
        {"replace", [&] { return platform::ReplaceFile(log, "\r\n", 1s); }, "\r\n"},
        {"check", [&] { return platform::CheckAppendable(log); }, "the user's own\n"},
    };
    for (const Planted& thing : PlantedThings()) {
        if (thing.needsRoot && !Root()) {
            std::printf("skipped without root: %s\n", thing.what);
            continue;
        }
        for (const Operation& op : operations) {
            SCOPED_TRACE(std::string(op.name) + " through " + thing.what);
            fs::remove_all(log);
            home.Write("important.txt", "the user's own\n");
            ASSERT_TRUE(thing.plant(*this, log));
            const Outcome done = Try(op.step);
            EXPECT_NE(done.reason, "blocked");
            EXPECT_EQ(done.ok, thing.followed) << done.reason;
            EXPECT_EQ(home.Read("important.txt"), thing.followed ? op.written : "the user's own\n");
            // The message names the file refused: the name itself, or what the user's link names.
            if (!thing.followed) {
                EXPECT_TRUE(done.reason.find(log) != std::string::npos ||
                            done.reason.find(home.File("fifo")) != std::string::npos ||
                            done.reason.find("/dev/null") != std::string::npos)
                    << done.reason;
            }
        }
    }
}

TEST_F(PlantedFiles, ReasonsSayWhatWasRefused) {
    const std::string log = shared.File("VSS.LOG");
    ASSERT_EQ(mkfifo(log.c_str(), 0666), 0);
    EXPECT_EQ(Try([&] { return platform::AppendToFile(log, "x"); }).reason,
              "cannot write " + log + ": a FIFO, not a regular file");
    if (!Root()) GTEST_SKIP() << "only root can make a link that another account owns";
    fs::remove(log);
    fs::create_symlink(important, log);
    ASSERT_EQ(lchown(log.c_str(), kOther, kOther), 0);
    const std::string reason = Try([&] { return platform::ReplaceFile(log, "x", 1s); }).reason;
    EXPECT_NE(reason.find(log + ": a link made by another account ("), std::string::npos) << reason;
    EXPECT_NE(reason.find("not followed"), std::string::npos) << reason;
}

TEST(FollowedLinks, OnlyTheUserRootOrTheFoldersOwnerMakeLinksThatAreFollowed) {
    struct Case {
        uid_t link, folder, user;
        bool followed;
    };
    for (const Case& c :
         {Case{1000, 1000, 1000, true}, Case{1000, 0, 1000, true}, Case{0, 1000, 1000, true},
          Case{1001, 1001, 1000, true}, Case{1001, 0, 1000, false}, Case{1001, 1000, 1000, false},
          Case{1001, 1002, 0, false}, Case{1001, 1001, 0, true}})
        EXPECT_EQ(platform::MayFollowLink(c.link, c.folder, c.user), c.followed)
            << "link " << c.link << ", folder " << c.folder << ", user " << c.user;
}

// A link that the owner of the shared folder made there is followed like the user's own.
TEST_F(PlantedFiles, ALinkOfTheFoldersOwnerIsFollowed) {
    if (!Root()) GTEST_SKIP() << "only root can give a folder and a link to another account";
    const std::string folder = shared.File("theirs");
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), kOther, kOther), 0);
    const std::string log = folder + "/VSS.LOG";
    fs::create_symlink(important, log);
    ASSERT_EQ(lchown(log.c_str(), kOther, kOther), 0);
    const Outcome done = Try([&] { return platform::AppendToFile(log, "more\n"); });
    EXPECT_TRUE(done.ok) << done.reason;
    EXPECT_EQ(home.Read("important.txt"), "the user's own\nmore\n");
}

// A planted link on the way to the file is refused as well: a folder in the shared one swapped for a link
// to the user's home.
TEST_F(PlantedFiles, APlantedLinkToAFolderOnTheWayIsNotFollowed) {
    if (!Root()) GTEST_SKIP() << "only root can make a link that another account owns";
    const std::string logs = shared.File("logs");
    fs::create_directory_symlink(home.path(), logs);
    ASSERT_EQ(lchown(logs.c_str(), kOther, kOther), 0);
    for (const auto& step : std::vector<std::function<platform::Status()>>{
             [&] { return platform::AppendToFile(logs + "/important.txt", "x"); },
             [&] { return platform::AppendToFile(logs + "/new.log", "x"); },
             [&] { return platform::ReplaceFile(logs + "/important.txt", "x", 1s); }}) {
        const Outcome done = Try(step);
        EXPECT_FALSE(done.ok);
        EXPECT_NE(done.reason.find(logs + ": a link made by another account"), std::string::npos)
            << done.reason;
    }
    EXPECT_EQ(home.Read("important.txt"), "the user's own\n");
    EXPECT_FALSE(fs::exists(home.File("new.log")));
    EXPECT_FALSE(fs::exists(home.File(".important.txt.lock")));
}

// The lock file is the program's own: a link there, even one of the user's, or anything but a regular file
// is refused at once, and nothing is made where a link points.
TEST_F(PlantedFiles, ALockFileThatIsNotARegularFileIsRefusedAtOnce) {
    shared.Write("control.ini", "[s]\r\nk=1\r\n");
    const std::string lock = shared.File(".control.ini.lock");
    for (const Planted& thing : PlantedThings()) {
        if (thing.needsRoot && !Root()) continue;
        SCOPED_TRACE(thing.what);
        fs::remove_all(lock);
        fs::remove(important);
        ASSERT_TRUE(thing.plant(*this, lock));
        for (const auto& step : std::vector<std::function<platform::Status()>>{
                 [&] { return platform::ReplaceFile(shared.File("control.ini"), "[s]\r\nk=2\r\n", 10s); },
                 [&] {
                     platform::FileLock held;
                     return held.Acquire(lock, 10s);
                 }}) {
            const Outcome done = Try(step);
            EXPECT_FALSE(done.ok);
            EXPECT_EQ(done.reason.rfind("cannot use the lock file " + lock + ": ", 0), 0u) << done.reason;
            EXPECT_TRUE(done.reason.ends_with(", not a regular file")) << done.reason;
        }
        EXPECT_FALSE(fs::exists(important)) << "no file made where the link points";
        EXPECT_EQ(shared.Read("control.ini"), "[s]\r\nk=1\r\n");
    }
}

// Reads never block on what stands where a picture, a sound, music or control.ini is expected.
TEST_F(PlantedFiles, ReadsOfAFifoOrADeviceNeverBlock) {
    for (const Planted& thing : PlantedThings()) {
        if (thing.needsRoot || thing.followed) continue;
        SCOPED_TRACE(thing.what);
        const std::string picture = shared.File("picture.bmp");
        fs::remove_all(picture);
        ASSERT_TRUE(thing.plant(*this, picture));
        const int status = InChild([&] { return platform::ReadWholeFile(picture, 1 << 20).ok() ? 1 : 0; });
        EXPECT_EQ(status, 0) << (status == 128 + SIGALRM ? "blocked" : "read as a file");
    }
}

// A replacement through a link that may be followed changes the file it names, and the link stays.
TEST_F(PlantedFiles, AReplacementThroughTheUsersLinkKeepsTheLink) {
    const std::string ini = shared.File("control.ini");
    fs::create_symlink(important, ini);
    ASSERT_TRUE(platform::ReplaceFile(ini, "[s]\r\n", 1s).ok());
    EXPECT_TRUE(fs::is_symlink(ini));
    EXPECT_EQ(home.Read("important.txt"), "[s]\r\n");
    EXPECT_TRUE(fs::exists(home.File(".important.txt.lock"))) << "the lock is beside the file replaced";
}

// A file replaced by root keeps its owner and group, so that its user can still write it; its permissions
// stay too.
TEST_F(PlantedFiles, AReplacementKeepsTheOwnerGroupAndPermissions) {
    const std::string ini = shared.File("control.ini");
    shared.Write("control.ini", "[s]\r\n");
    ASSERT_EQ(chmod(ini.c_str(), 0640), 0);
    if (Root()) {
        ASSERT_EQ(chown(ini.c_str(), kOther, kOther), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(ini.c_str(), &before), 0);
    ASSERT_TRUE(platform::ReplaceFile(ini, "[s]\r\nk=1\r\n", 1s).ok());
    struct stat after {};
    ASSERT_EQ(stat(ini.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced, not written in place";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A writer killed half-way leaves its temporary file, a full copy of the profile; the next write, holding
// the lock, removes it however young it is.
// A file marked read-only is never replaced, though its folder would let a rename do it: the replacement
// fails, says why, and leaves the file as it was. A file that may be written is replaced.
TEST_F(PlantedFiles, AReadOnlyFileIsNotReplaced) {
    const std::string ini = shared.File("control.ini");
    for (auto [mode, replaced] : {std::pair{0444, false}, {0400, false}, {0000, false}, {0644, true}}) {
        SCOPED_TRACE(mode);
        shared.Write("control.ini", "[s]\r\n");
        ASSERT_EQ(chmod(ini.c_str(), static_cast<mode_t>(mode)), 0);
        const platform::Status status = platform::ReplaceFile(ini, "[s]\r\nk=1\r\n", 1s);
        EXPECT_EQ(status.ok(), replaced) << (status.ok() ? "" : status.reason());
        if (!replaced) {
            EXPECT_NE(status.reason().find(ini + ": it is read-only"), std::string::npos) << status.reason();
        }
        ASSERT_EQ(chmod(ini.c_str(), 0644), 0);
        EXPECT_EQ(shared.Read("control.ini"), replaced ? "[s]\r\nk=1\r\n" : "[s]\r\n");
        ASSERT_EQ(unlink(ini.c_str()), 0);
    }
}

TEST_F(PlantedFiles, AKilledWritersTemporaryFileIsGoneAfterTheNextWrite) {
    const std::string ini = shared.File("control.ini");
    const std::string before = "[ScreenSaver]\r\nPassword=SECRET\r\n" + std::string(4096, ';') + "\r\n";
    shared.Write("control.ini", before);
    auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(shared.path()))
            count += entry.path().filename().string().starts_with(".control.ini.") &&
                     entry.path().filename() != ".control.ini.lock";
        return count;
    };
    // The kernel kills the writer (SIGXFSZ) while it writes its temporary file.
    const int status = InChild([&] {
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        return platform::ReplaceFile(ini, before + "k=1\r\n", 1s).ok() ? 0 : 1;
    });
    ASSERT_EQ(status, 128 + SIGXFSZ);
    ASSERT_EQ(temporaries(), 1) << "the killed writer left its temporary file";
    EXPECT_EQ(shared.Read("control.ini"), before);
    ASSERT_TRUE(platform::ReplaceFile(ini, "[s]\r\n", 1s).ok());
    EXPECT_EQ(temporaries(), 0);
}

TEST(FileArguments, APathIsNeverTakenForAnOption) {
    for (auto [path, argument] :
         std::vector<std::pair<std::string, std::string>>{{"--help", "./--help"},
                                                          {"-", "./-"},
                                                          {"vss.log", "./vss.log"},
                                                          {"http://x/y", "./http://x/y"},
                                                          {"/tmp/-x.log", "/tmp/-x.log"},
                                                          {"", ""}})
        EXPECT_EQ(platform::FileArgument(path), argument) << path;
}

} // namespace
