// The settings dialog of the real program on a real X server.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"

#include <csignal>
#include <filesystem>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace e2e;

class SettingsWindow : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    std::unique_ptr<Process> StartAndPoint() { return saver.StartSettings(); }
    XServer x;
    Saver saver{x};
};

const std::string kForeign =
    "; hand-written\r\n[boot]\r\nshell=progman.exe\r\n\r\n[Desktop]\n Pattern = (None)\n\n";

TEST_F(SettingsWindow, EnterSavesTheDefaultsOfAnEmptySectionAndKeepsEveryForeignByte) {
    saver.Ini(kForeign);
    auto p = StartAndPoint();
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(p->Wait(kPatience), 0);
    std::string ini = saver.dir.Read("control.ini");
    ASSERT_EQ(ini.rfind(kForeign, 0), 0u) << ini;
    EXPECT_EQ(ini.substr(kForeign.size()),
              "\r\n[Screen Saver.Vemo's]\r\nPicture=\r\nSpeed=1\r\nPWProtected=0\r\nPicture2=\r\nSound=\r\n"
              "Mute=False\r\nMethod=Horizontal\r\nTime4Pic2=1\r\nColour=0\r\nIgnore Mouse=False\r\n"
              "Ignore Keyboard=False\r\nBackground Music File=No file selected\r\nBackground Music=None\r\n"
              "Keep Log=False\r\n");
}

// A speed with a fraction, written by hand: the saver goes at it rounded, and OK saves what it goes at.
TEST_F(SettingsWindow, EnterSavesAStoredFractionalSpeedRoundedAsTheSaverRoundsIt) {
    for (const auto& [stored, saved] : {std::pair{"7.5", "8"}, {"12.5", "12"}, {"49.7", "50"}}) {
        saver.Ini(std::string("[Screen Saver.Vemo's]\r\nSpeed=") + stored + "\r\n");
        auto p = StartAndPoint();
        saver.Xdotool({"key", "Return"});
        ASSERT_EQ(p->Wait(kPatience), 0);
        EXPECT_NE(saver.dir.Read("control.ini").find(std::string("\r\nSpeed=") + saved + "\r\n"),
                  std::string::npos)
            << stored << ": " << saver.dir.Read("control.ini");
    }
}

TEST_F(SettingsWindow, EscapeWithoutEditsEndsWithoutWriting) {
    saver.Ini(kForeign);
    auto p = StartAndPoint();
    saver.Xdotool({"key", "Escape"});
    ASSERT_EQ(p->Wait(kPatience), 0);
    EXPECT_EQ(saver.dir.Read("control.ini"), kForeign);
}

} // namespace

namespace {

TEST_F(SettingsWindow, F1OpensTheHelpBookAtTheDialogsTopic) {
    auto p = StartAndPoint();
    saver.Xdotool({"key", "F1"});
    ASSERT_TRUE(saver.WaitForWindowNamed("Screen Saver I Help")) << "the help window opened";
    EXPECT_TRUE(p->Running());
}

// Help's search by keyboard alone: a word typed and Enter show the first topic that holds it, and the arrows
// then go from topic to topic, as Windows Help's search goes to a topic; Enter used to do nothing there.
TEST_F(SettingsWindow, EnterInHelpsSearchShowsTheFirstTopicFoundAndTheArrowsTheNext) {
    auto p = StartAndPoint();
    saver.Xdotool({"key", "shift+F1"});
    auto help = saver.WaitForWindowNamed("^Vemo's Screen Saver I Help$");
    ASSERT_TRUE(help) << "the help window opened";
    const std::vector<int> g = saver.WaitForSettledGeometry(*help);
    saver.Xdotool({"mousemove", std::to_string(g[0] + g[2] / 2), std::to_string(g[1] + g[3] / 2)});
    ASSERT_TRUE(WaitForFocus(x.Display(), *help));
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), *help));
    saver.Xdotool({"type", "--delay", "40", "password"});
    saver.Xdotool({"key", "Return"});
    const auto shows = [&](const std::string& topic) {
        return WaitUntil([&] {
            return saver.Xdotool({"getwindowname", *help}).output ==
                   topic + " - Vemo's Screen Saver I Help\n";
        });
    };
    EXPECT_TRUE(shows("Mouse, keyboard and password"))
        << "Enter showed the first topic found: " << saver.Xdotool({"getwindowname", *help}).output;
    saver.Xdotool({"key", "Down"});
    EXPECT_TRUE(shows("The event log"))
        << "Down showed the next topic found: " << saver.Xdotool({"getwindowname", *help}).output;
    EXPECT_TRUE(p->Running());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// A help file beside the program that is a FIFO (nobody writes it) is said, and the settings stay usable.
TEST_F(SettingsWindow, F1WithAHelpFileThatIsAFifoSaysSoAndWaitsForNothing) {
    TempDir program;
    std::filesystem::copy_file(saver.binary, program.File("vemosss"));
    std::filesystem::permissions(program.File("vemosss"), std::filesystem::perms::owner_all);
    ASSERT_EQ(::mkfifo(program.File("PROJECT1.HLP").c_str(), 0600), 0);
    saver.binary = program.File("vemosss");
    auto p = StartAndPoint();
    saver.Xdotool({"key", "F1"});
    auto message = saver.WaitForWindowNamed("^Help$");
    ASSERT_TRUE(message) << "the message came";
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return saver.Xdotool({"search", "--name", "^Help$"}).output.empty(); }));
    saver.Xdotool({"key", "Escape"});
    EXPECT_EQ(p->Wait(kPatience), 0) << "Esc reached the settings dialog, which ended";
}

} // namespace

namespace {

// Starts the settings window and clicks "Change Password...", which stands at 360, 296 (129 x 25) in the
// client area below the menu bar; the program once the dialog has the keyboard, else null with why.
std::unique_ptr<Process> OpenChangePassword(Saver& s) {
    auto p = s.Start({"/c"});
    auto window = s.WaitForWindow();
    if (!window) {
        ADD_FAILURE() << "no settings window: " << p->Stderr();
        return nullptr;
    }
    std::vector<int> g = s.WaitForSettledGeometry(*window);
    const int menu = g[3] - 400;
    s.Xdotool({"mousemove", std::to_string(g[0] + 424), std::to_string(g[1] + menu + 308), "click", "1"});
    auto dialog = s.WaitForWindowNamed("^Change Password$");
    if (!dialog) {
        ADD_FAILURE() << "the Change Password dialog did not open";
        return nullptr;
    }
    if (!WaitUntil([&] { return s.Xdotool({"getwindowfocus"}).output == *dialog + "\n"; })) {
        ADD_FAILURE() << "the Change Password dialog does not take the keyboard";
        return nullptr;
    }
    return p;
}

// "exmx" and "axix" encode with a quote at both ends ('Hz', 'Lz'), which a profile reader takes off; the
// passphrase's encoded form ends in a blank, which a reader trims.
TEST_F(SettingsWindow, APasswordSetInChangePasswordUnlocksTheSaver) {
    for (const std::string password :
         {"Magic1", "exmx", "axix", "the quick brown fox jumps over the lazy "}) {
        Saver s{x};
        s.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
        auto p = s.Start({"/c"});
        auto window = s.WaitForWindow();
        ASSERT_TRUE(window) << p->Stderr();
        std::vector<int> g = s.WaitForSettledGeometry(*window);
        // "Change Password..." stands at 360, 296 (129 x 25) in the client area below the menu bar.
        const int menu = g[3] - 400;
        s.Xdotool({"mousemove", std::to_string(g[0] + 424), std::to_string(g[1] + menu + 308), "click", "1"});
        auto dialog = s.WaitForWindowNamed("^Change Password$");
        ASSERT_TRUE(dialog) << "the Change Password dialog opened";
        ASSERT_TRUE(WaitUntil([&] { return s.Xdotool({"getwindowfocus"}).output == *dialog + "\n"; }))
            << "it takes the keyboard";
        // Focus starts on Okay; the old-password box is disabled, so two tabs reach the new one.
        s.Xdotool({"key", "Tab", "Tab"});
        s.Xdotool({"type", "--delay", "20", password});
        s.Xdotool({"key", "Tab"});
        s.Xdotool({"type", "--delay", "20", password});
        s.Xdotool({"key", "Return"});
        EXPECT_TRUE(WaitUntil([&] { return !s.FindWindowNamed("^Change Password$"); })) << "it closed";
        // Back in the settings dialog: Enter is OK.
        g = s.Geometry(*window);
        s.Xdotool({"mousemove", std::to_string(g[0] + 300), std::to_string(g[1] + 5)});
        s.Xdotool({"key", "Return"});
        ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
        std::string ini = s.dir.Read("control.ini");
        ASSERT_NE(ini.find("[ScreenSaver]\r\nPassword="), std::string::npos) << ini;
        if (password.back() == ' ') {
            EXPECT_NE(ini.find("[ScreenSaver]\r\nPassword=\""), std::string::npos)
                << "stored in quotes: " << ini;
        }

        auto running = s.Start({"/s"});
        ASSERT_TRUE(s.WaitForFace()) << running->Stderr();
        s.Xdotool({"key", "x"});
        ASSERT_TRUE(s.WaitForWindowNamed("magic word")) << "the key opens the prompt";
        std::string typed = password;
        for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        s.Xdotool({"type", "--delay", "20", typed});
        s.Xdotool({"key", "Return"});
        EXPECT_EQ(running->Wait(kPatience), 0)
            << password << ", in any letter case, ends the saver; stored " << ini;
    }
}

} // namespace

namespace {

// A new password typed on a Greek layout: Windows-1252 lacks its letters, so the dialog says so and keeps
// it from the file, where dropping them left the boxes empty and stored no password, protection off.
TEST_F(SettingsWindow, ChangePasswordRefusesANewPasswordWindows1252Lacks) {
    const std::string before = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
    saver.Ini(before);
    ASSERT_TRUE(MapOnSpareKeys(x.Display(), {"Greek_alpha", "Greek_beta", "Greek_gamma", "Greek_delta"}));
    auto p = OpenChangePassword(saver);
    ASSERT_TRUE(p);
    // Focus starts on Okay; the old-password box is disabled, so two tabs reach the new one.
    const std::string greek = "αβγδ";
    saver.Xdotool({"key", "Tab", "Tab"});
    saver.Xdotool({"type", "--delay", "30", greek});
    saver.Xdotool({"key", "Tab"});
    saver.Xdotool({"type", "--delay", "30", greek});
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(saver.WaitForEventsHandled());
    EXPECT_TRUE(saver.FindWindowNamed("^Change Password$")) << "the dialog stays open";
    EXPECT_EQ(saver.dir.Read("control.ini"), before) << "nothing stored, protection as it was";
    saver.Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Change Password$"); })) << "Esc closes it";
    EXPECT_EQ(saver.dir.Read("control.ini"), before);
}

// As on Windows, Enter presses the button that has the focus: on Cancel it stores nothing, where it pressed
// Okay and stored the new password.
TEST_F(SettingsWindow, EnterOnTheFocusedCancelOfChangePasswordStoresNothing) {
    const std::string before = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
    saver.Ini(before);
    auto p = OpenChangePassword(saver);
    ASSERT_TRUE(p);
    // Focus starts on Okay; the old-password box is disabled, so two tabs reach the new one.
    saver.Xdotool({"key", "Tab", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "new1"});
    saver.Xdotool({"key", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "new1"});
    saver.Xdotool({"key", "--delay", "60", "Tab", "Tab", "Return"}); // round to Okay, then Cancel
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Change Password$"); })) << "Cancel closed it";
    ASSERT_TRUE(saver.WaitForEventsHandled());
    EXPECT_EQ(saver.dir.Read("control.ini"), before) << "nothing stored";
}

// A password that cannot be written (another writer holds control.ini's lock past the writers' limit) is
// said so: the dialog stays open with its entries, and the old password still applies. Okay once the lock
// is free stores the new one.
TEST_F(SettingsWindow, ChangePasswordSaysSoWhenThePasswordCannotBeSaved) {
    // "ab" encodes as "A*".
    const std::string before = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n";
    saver.Ini(before);
    auto p = OpenChangePassword(saver);
    ASSERT_TRUE(p);
    // Focus starts on Okay: Cancel, then the three boxes.
    saver.Xdotool({"key", "Tab", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "ab"});
    saver.Xdotool({"key", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "new1"});
    saver.Xdotool({"key", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "new1"});

    const std::string lock = saver.dir.File(".control.ini.lock");
    // One process that takes the lock and keeps it until it is killed: no child of it outlives the test.
    auto holder = std::make_unique<Process>(
        std::vector<std::string>{"sh", "-c", "exec 9>>\"$0\" && flock 9 && exec sleep 120", lock},
        std::map<std::string, std::string>{});
    ASSERT_TRUE(WaitUntil([&] {
        return e2e::Run({"flock", "-n", lock, "true"}, {}).status == 1;
    })) << "the other writer holds the lock";
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return p->Stderr().find("settings not written") != std::string::npos; }))
        << p->Stderr();
    EXPECT_TRUE(saver.FindWindowNamed("^Change Password$")) << "the dialog stays open";
    EXPECT_EQ(saver.dir.Read("control.ini"), before) << "the old password still applies";

    holder.reset();
    saver.Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Change Password$"); })) << "it closed";
    const std::string ini = saver.dir.Read("control.ini");
    EXPECT_EQ(ini.find("Password=A*"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[ScreenSaver]\r\nPassword="), std::string::npos) << ini;
}

} // namespace
