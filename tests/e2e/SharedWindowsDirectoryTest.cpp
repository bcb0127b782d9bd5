// A Windows directory that another account can write (a shared or mounted C:\WINDOWS): what that account
// plants there makes the program write, truncate or block on nothing else. The account is a real one, made
// for the test, and plants its links and FIFOs itself.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace e2e;
namespace fs = std::filesystem;

constexpr const char* kPlanter = "vemosss-planter";

// A control's rectangle in a dialog's design, in twips (15 to a pixel).
struct Twips {
    int left, top, width, height;
    QPoint Centre() const { return {(left + width / 2) / 15, (top + height / 2) / 15}; }
};
const Twips kOk{120, 5040, 2775, 495}, kLogOptions{7560, 4440, 1335, 375};   // settings dialog
const Twips kViewLog{2520, 720, 1095, 495}, kClearLog{3720, 720, 1095, 495}; // Log options

class SharedWindowsDirectory : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        if (geteuid() != 0) GTEST_SKIP() << "a second account is made and used only by root";
        // Tests running at once may make the account at the same moment: one of them succeeds.
        WaitUntil(
            [] {
                if (getpwnam(kPlanter)) return true;
                e2e::Run(
                    {"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kPlanter},
                    {});
                return getpwnam(kPlanter) != nullptr;
            },
            20s, 200ms);
        const passwd* account = getpwnam(kPlanter);
        if (!account) GTEST_SKIP() << "no second account could be made";
        uid = account->pw_uid, gid = account->pw_gid;
        // The other account can write the Windows directory; it cannot reach the user's own folder.
        fs::permissions(saver.dir.path(), fs::perms::all);
        home.Write("important.txt", kImportant);
    }

    // Runs `argv` as the other account; whether it succeeded.
    bool AsOther(const std::vector<std::string>& argv) const {
        std::vector<std::string> full = {"setpriv", "--reuid=" + std::to_string(uid),
                                         "--regid=" + std::to_string(gid), "--clear-groups"};
        full.insert(full.end(), argv.begin(), argv.end());
        return e2e::Run(full, {}).status == 0;
    }
    bool PlantLink(const std::string& target, const std::string& name) const {
        return AsOther({"ln", "-s", target, saver.dir.File(name)});
    }
    bool PlantFifo(const std::string& name) const { return AsOther({"mkfifo", saver.dir.File(name)}); }

    // Opens the settings dialog; `client` is then the top left of its client area, below the menu bar.
    std::unique_ptr<Process> OpenSettings(const std::vector<std::string>& argv = {}) {
        auto p = argv.empty() ? saver.Start({"/c"}) : std::make_unique<Process>(argv, saver.Env());
        const auto window = saver.WaitForWindowNamed("^Vemo's Screen Saver I$");
        EXPECT_TRUE(window) << p->Stderr();
        if (window) {
            const std::vector<int> g = saver.WaitForSettledGeometry(*window);
            client = QPoint(g[0], g[1] + g[3] - 400); // the menu bar is above the 600 x 400 client area
        }
        return p;
    }
    void Click(QPoint at) {
        saver.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    }
    void ClickInSettings(const Twips& control) { Click(client + control.Centre()); }
    // Opens Log options from the settings dialog; the top left of its client area.
    std::optional<QPoint> OpenLogOptions() {
        ClickInSettings(kLogOptions);
        const auto options = saver.WaitForWindowNamed("^Log options$");
        if (!options) return std::nullopt;
        saver.WaitForSettledGeometry(*options);
        return ClientOrigin(x.Display(), *options);
    }
    // Presses `key` in `window` once it has the keyboard.
    bool KeyIn(const std::string& window, const std::string& key) {
        const std::vector<int> g = saver.Geometry(window);
        saver.Xdotool({"mousemove", std::to_string(g[0] + g[2] / 2), std::to_string(g[1] + g[3] / 2)});
        if (!WaitUntil([&] { return saver.Xdotool({"getwindowfocus"}).output == window + "\n"; }, 10s, 50ms))
            return false;
        saver.Xdotool({"key", key});
        return true;
    }
    // How many windows show `pattern` as their name.
    int Windows(const std::string& pattern) const {
        const std::string found = saver.Xdotool({"search", "--onlyvisible", "--name", pattern}).output;
        return static_cast<int>(std::count(found.begin(), found.end(), '\n'));
    }

    static constexpr const char* kImportant = "the user's own notes\n";
    XServer x;
    Saver saver{x};
    TempDir home; // the user's own folder, which the other account cannot write
    std::string important = home.File("important.txt");
    uid_t uid = 0;
    gid_t gid = 0;
    QPoint client;
};

// Clear Log on a VSS.LOG that the other account linked to the user's file: the file stays, and the dialog
// says why nothing was cleared.
TEST_F(SharedWindowsDirectory, ClearLogThroughAPlantedLinkLeavesTheUsersFileAndSaysSo) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=False\r\n");
    ASSERT_TRUE(PlantLink(important, "VSS.LOG"));
    auto p = OpenSettings();
    const auto options = OpenLogOptions();
    ASSERT_TRUE(options) << p->Stderr();
    Click(*options + kClearLog.Centre());
    const auto ask = saver.WaitForWindowNamed("^Are you sure$");
    ASSERT_TRUE(ask) << p->Stderr();
    ASSERT_TRUE(KeyIn(*ask, "Return")) << "Yes";
    EXPECT_TRUE(WaitUntil([&] { return Windows("^Log options$") == 2; })) << "a message beside the dialog";
    EXPECT_EQ(home.Read("important.txt"), kImportant);
    EXPECT_TRUE(fs::is_symlink(saver.dir.File("VSS.LOG"))) << "the link is left for the user to see";
    EXPECT_TRUE(p->Running());
}

// The event log neither appends through a planted link nor blocks on a planted FIFO: the saver starts,
// covers the screen and says on standard error why it skipped the log.
TEST_F(SharedWindowsDirectory, TheSaverRunsAndSkipsALogThatIsAPlantedLinkOrAFifo) {
    struct Case {
        const char* what;
        const char* logFile; // the "Log File" setting's name in the Windows directory; empty for VSS.LOG
        bool fifo;
        const char* said;
    };
    for (const Case& c :
         {Case{"a link as VSS.LOG", "", false, "not followed"},
          Case{"a FIFO as VSS.LOG", "", true, "a FIFO, not a regular file"},
          Case{"a FIFO as the chosen log", "saver.log", true, "a FIFO, not a regular file"}}) {
        SCOPED_TRACE(c.what);
        const std::string name = *c.logFile ? c.logFile : "VSS.LOG";
        fs::remove(saver.dir.File(name));
        home.Write("important.txt", kImportant);
        saver.Ini(std::string("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\nColour=255\r\n") +
                  (*c.logFile ? "Log File=" + saver.dir.File(name) + "\r\n" : ""));
        ASSERT_TRUE(c.fifo ? PlantFifo(name) : PlantLink(important, name));
        auto p = saver.Start({"/s"});
        EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(255, 0, 0), 80)) << "the saver runs: " << p->Stderr();
        EXPECT_TRUE(WaitUntil([&] { return p->Stderr().find("event log not written") != std::string::npos; }))
            << p->Stderr();
        EXPECT_NE(p->Stderr().find(saver.dir.File(name) + ": "), std::string::npos) << p->Stderr();
        EXPECT_NE(p->Stderr().find(c.said), std::string::npos) << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_TRUE(p->Wait(10s));
        EXPECT_EQ(home.Read("important.txt"), kImportant);
    }
}

// A save from the settings dialog, by a click on OK, with a planted lock file or control.ini: it fails at
// once with a message, writes nothing elsewhere, and the dialog stays with its edits.
TEST_F(SharedWindowsDirectory, ASaveRefusesAPlantedLockOrControlIniAtOnce) {
    const std::string before = "[Screen Saver.Vemo's]\r\nSpeed=7\r\n";
    const std::string elsewhere = home.File("made-by-the-save");
    struct Case {
        const char* what;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"a FIFO as the lock", [&] { return PlantFifo(".control.ini.lock"); }},
        {"a link as the lock", [&] { return PlantLink(elsewhere, ".control.ini.lock"); }},
        {"a link as control.ini", [&] { return PlantLink(important, "control.ini"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {".control.ini.lock", "control.ini"}) fs::remove(saver.dir.File(name));
        saver.Ini(before);
        if (std::string(c.what) == "a link as control.ini") fs::remove(saver.dir.File("control.ini"));
        home.Write("important.txt", before);
        ASSERT_TRUE(c.plant());
        auto p = OpenSettings();
        ClickInSettings(kOk);
        const auto failed = saver.WaitForWindowNamed("^Options not saved$");
        EXPECT_TRUE(failed) << "the save says it failed, without waiting for the lock: " << p->Stderr();
        EXPECT_TRUE(p->Running()) << "the dialog stays";
        EXPECT_NE(p->Stderr().find("settings not written: "), std::string::npos) << p->Stderr();
        EXPECT_FALSE(fs::exists(elsewhere)) << "nothing made where the link points";
        EXPECT_EQ(home.Read("important.txt"), before) << "the user's file is as it was";
        p->Signal(SIGKILL);
        p->Wait(10s);
    }
}

// root saving the settings of a user keeps the file the user's: the user can still write it afterwards.
TEST_F(SharedWindowsDirectory, ARootSaveKeepsTheOwnerAndGroupOfControlIni) {
    saver.Ini("[Screen Saver.Vemo's]\r\nSpeed=7\r\n");
    const std::string ini = saver.dir.File("control.ini");
    ASSERT_EQ(chown(ini.c_str(), uid, gid), 0);
    ASSERT_EQ(chmod(ini.c_str(), 0600), 0);
    auto p = OpenSettings();
    ClickInSettings(kOk);
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    struct stat after {};
    ASSERT_EQ(stat(ini.c_str(), &after), 0);
    EXPECT_NE(saver.dir.Read("control.ini").find("Keep Log=False\r\n"), std::string::npos) << "saved";
    EXPECT_EQ(after.st_uid, uid);
    EXPECT_EQ(after.st_gid, gid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_TRUE(AsOther({"sh", "-c", "echo ';' >> '" + ini + "'"})) << "the user can write it";
}

// View Log with a log named "--help": the viewer gets a path to that file, never an option.
TEST_F(SharedWindowsDirectory, ViewLogPassesALogNamedLikeAnOptionAsAPath) {
    saver.dir.Write("--help", "the log\r\n");
    // Like most programs, the viewer takes what starts with '-' for an option.
    const std::string viewer = saver.dir.File("viewer");
    saver.dir.Write("viewer", "#!/bin/sh\n"
                              "printf '%s\\n' \"$@\" > argv.tmp && mv argv.tmp argv\n"
                              "case \"$1\" in -*) exit 2 ;; esac\n"
                              "cat \"$1\" > shown.tmp && mv shown.tmp shown\n");
    fs::permissions(viewer, fs::perms::owner_all);
    saver.extraEnv["VEMOSSS_TEXT_VIEWER"] = viewer;
    saver.Ini("[Screen Saver.Vemo's]\r\nLog File=--help\r\n");
    // The bare name is a file in the program's current folder.
    auto p = OpenSettings({"env", "-C", saver.dir.path(), saver.binary, "/c"});
    const auto options = OpenLogOptions();
    ASSERT_TRUE(options) << p->Stderr();
    Click(*options + kViewLog.Centre());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(saver.dir.File("argv")); })) << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(saver.dir.File("shown")); }))
        << "the viewer was given " << saver.dir.Read("argv");
    EXPECT_EQ(saver.dir.Read("shown"), "the log\r\n");
    EXPECT_TRUE(p->Running());
}

} // namespace
