// The settings dialog of the real program on a real X server.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <thread>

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

} // namespace

namespace {

TEST_F(SettingsWindow, APasswordSetInChangePasswordUnlocksTheSaver) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMethod=Random\r\nSpeed=1\r\nMute=True\r\n");
    auto p = saver.Start({"/c"});
    auto window = saver.WaitForWindow();
    ASSERT_TRUE(window) << p->Stderr();
    std::vector<int> g = saver.WaitForSettledGeometry(*window);
    // "Change Password..." stands at 360, 296 (129 x 25) in the client area below the menu bar.
    const int menu = g[3] - 400;
    saver.Xdotool({"mousemove", std::to_string(g[0] + 424), std::to_string(g[1] + menu + 308), "click", "1"});
    ASSERT_TRUE(saver.WaitForWindowNamed("^Change Password$")) << "the Change Password dialog opened";
    std::this_thread::sleep_for(300ms);
    // Focus starts on Okay; the old-password box is disabled, so two tabs reach the new one.
    saver.Xdotool({"key", "Tab", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "Magic1"});
    saver.Xdotool({"key", "Tab"});
    saver.Xdotool({"type", "--delay", "20", "Magic1"});
    saver.Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Change Password$"); })) << "it closed";
    // Back in the settings dialog: Enter is OK.
    g = saver.Geometry(*window);
    saver.Xdotool({"mousemove", std::to_string(g[0] + 300), std::to_string(g[1] + 5)});
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    std::string ini = saver.dir.Read("control.ini");
    ASSERT_NE(ini.find("[ScreenSaver]\r\nPassword="), std::string::npos) << ini;

    auto s = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << s->Stderr();
    saver.Xdotool({"key", "x"});
    ASSERT_TRUE(saver.WaitForWindowNamed("magic word")) << "the key opens the prompt";
    saver.Xdotool({"type", "--delay", "20", "magic1"});
    saver.Xdotool({"key", "Return"});
    EXPECT_EQ(s->Wait(kPatience), 0) << "the new password, in any letter case, ends the saver";
}

} // namespace
