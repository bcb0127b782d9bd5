// The real XScreenSaver daemon, set up by the README's own ~/.xscreensaver lines, runs `vemosss --root` as
// its only hack: the face moves in the daemon's window, and the saver is gone soon after the daemon unblanks.
// The daemon refuses to launch hacks as root, so under root the test runs it as an unprivileged user of its
// own.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kUser = "vemosss-e2e";

// The lines that the README gives for ~/.xscreensaver: the block after the sentence that introduces them.
std::string ReadmeDaemonLines() {
    std::ifstream in(VEMOSSS_README);
    std::string line, lines;
    bool introduced = false, inside = false;
    while (std::getline(in, line)) {
        if (line.find("lines runs only this saver:") != std::string::npos) introduced = true;
        if (!introduced) continue;
        if (line.rfind("```", 0) == 0) {
            if (inside) return lines;
            inside = true;
            continue;
        }
        if (inside) lines += line + "\n";
    }
    return {};
}

// Processes running `program`, by the file they were started from. A child that the program has forked and
// not yet replaced by another program (libdbus starts its helper so) is still the program: it is not counted.
int Running(const std::string& program) {
    auto runs = [&](const fs::path& process) {
        std::error_code error;
        const fs::path exe = fs::read_symlink(process / "exe", error);
        return !error && exe == program;
    };
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator entry("/proc", error), end; !error && entry != end; entry.increment(error)) {
        if (!runs(entry->path())) continue;
        std::ifstream stat(entry->path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        int parent = 0;
        char state = 0;
        if (close != std::string::npos &&
            std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
            runs(fs::path("/proc") / std::to_string(parent)))
            continue;
        ++count;
    }
    return count;
}

class Daemon : public testing::Test {
protected:
    void SetUp() override {
        if (e2e::Run({"which", "xscreensaver"}, {}).status != 0)
            GTEST_SKIP() << "xscreensaver is not installed";
        ASSERT_TRUE(x.Running());
        if (geteuid() == 0) {
            if (!getpwnam(kUser))
                e2e::Run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser},
                         {});
            const passwd* user = getpwnam(kUser);
            if (!user)
                GTEST_SKIP() << "running as root and no unprivileged user could be made for the daemon";
            uid = user->pw_uid, gid = user->pw_gid;
        }
        // The user reads the program and writes its settings, log and runtime folder here. The program is
        // on the daemon's search path under its installed name, as the README's lines call it.
        fs::create_directory(home.File("bin"));
        program = home.File("bin/vemosss");
        fs::copy_file(VEMOSSS_BINARY, program);
        fs::create_directory(home.File("runtime"));
        fs::permissions(home.File("runtime"), fs::perms::owner_all);
        home.Write("control.ini", "[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=5\r\nMute=True\r\n"
                                  "Time4Pic2=0\r\nKeep Log=True\r\n");
        const std::string readme = ReadmeDaemonLines();
        ASSERT_NE(readme.find("programs:"), std::string::npos) << "the README gives no ~/.xscreensaver lines";
        home.Write(".xscreensaver", readme + "lock: False\nfade: False\nunfade: False\nsplash: False\n"
                                             "timeout: 0:30:00\n");
        fs::permissions(home.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        if (uid != static_cast<uid_t>(-1)) {
            ASSERT_EQ(chown(home.path().c_str(), uid, gid), 0);
            for (const auto& entry : fs::recursive_directory_iterator(home.path()))
                ASSERT_EQ(chown(entry.path().c_str(), uid, gid), 0) << entry.path();
        }
    }

    void TearDown() override {
        if (daemon) Command({"-exit"});
    }

    std::unique_ptr<Process> StartDaemon() {
        std::vector<std::string> argv = {"xscreensaver", "-no-splash"};
        if (uid != static_cast<uid_t>(-1))
            argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(uid),
                                       "--regid=" + std::to_string(gid), "--clear-groups"});
        return std::make_unique<Process>(
            argv, std::map<std::string, std::string>{{"DISPLAY", x.Display()},
                                                     {"HOME", home.path()},
                                                     {"PATH", home.File("bin") + ":/usr/bin:/bin"},
                                                     {"VEMOSSS_WINDIR", home.path()},
                                                     {"XDG_CONFIG_HOME", home.File("config")},
                                                     {"XDG_RUNTIME_DIR", home.File("runtime")},
                                                     {"SDL_AUDIODRIVER", "dummy"}});
    }

    Result Command(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {"xscreensaver-command"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return e2e::Run(argv, {{"DISPLAY", x.Display()}});
    }

    // The daemon (unlike the saver) runs with the display opened without access control: the user is not
    // the one who started the X server.
    XServer x{"1024x768x24", {"-ac"}};
    Saver screen{x};
    TempDir home;
    std::string program;
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    std::unique_ptr<Process> daemon;
};

TEST_F(Daemon, ActivateShowsTheMovingFaceAndDeactivateEndsIt) {
    daemon = StartDaemon();
    ASSERT_TRUE(WaitUntil([&] { return Command({"-version"}).status == 0; })) << daemon->Stderr();
    ASSERT_EQ(Command({"-activate"}).status, 0);

    QRect first;
    WaitUntil([&] { return !(first = NeonBounds(screen.Screenshot())).isEmpty(); });
    ASSERT_FALSE(first.isEmpty()) << "no face in the daemon's window: " << daemon->Stderr();
    EXPECT_EQ(Running(program), 1);
    QRect second = first;
    WaitUntil([&] { return (second = NeonBounds(screen.Screenshot())) != first; });
    EXPECT_NE(second.topLeft(), first.topLeft()) << "the face moves";

    ASSERT_EQ(Command({"-deactivate"}).status, 0);
    EXPECT_TRUE(WaitUntil([&] { return Running(program) == 0; }, kPatience, 20ms)) << "the saver is gone";
    const std::string log = home.Read("VSS.LOG");
    EXPECT_NE(log.find("Start Vemo's Screen Saver\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Exit Vemo's Screen Saver\r\n"), std::string::npos) << log;
}

} // namespace
