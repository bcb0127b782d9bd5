// The settings dialog and its dialogs as a user works them: real keys, clicks and pointer moves.
#include "tests/e2e/E2E.h"
#include "tests/e2e/WindowManager.h"
#include "tests/e2e/XQuery.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace e2e;

// A rectangle of the dialog's layout in twips, 15 to a pixel.
struct Twips {
    int left, top, width, height;
    QPoint Centre() const { return {(left + width / 2) / 15, (top + height / 2) / 15}; }
};

// A window's client area on the screen from xwininfo: under a window manager xdotool's geometry is off by
// the frame.
QRect ScreenRect(const Saver& saver, const std::string& window) {
    Result r = Run({"xwininfo", "-id", window}, saver.Env());
    auto number = [&](const std::string& label) {
        auto at = r.output.find(label);
        return at == std::string::npos ? 0 : std::atoi(r.output.c_str() + at + label.size());
    };
    return QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                 number("Height:"));
}

// Dark pixels of `area` that lie outside `covered`.
int DarkOutside(const QImage& image, const QRect& area, const QRect& covered) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!covered.contains(x, y) && qGray(image.pixel(x, y)) < 60) ++count;
    return count;
}

class SettingsInUse : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }

    // Starts /c and finds the dialog; `client` is then its client area's top left on the screen.
    std::unique_ptr<Process> Open() {
        auto p = saver.Start({"/c"});
        window = saver.WaitForWindowNamed("^Vemo's Screen Saver I$").value_or("");
        EXPECT_FALSE(window.empty()) << p->Stderr();
        if (!window.empty()) {
            WaitUntil([&] { return saver.Geometry(window)[2] == 600; });
            std::vector<int> g = saver.Geometry(window);
            client = QPoint(g[0], g[1] + g[3] - 400); // the menu bar is above the 600 x 400 client area
        }
        return p;
    }
    void MoveTo(QPoint clientPoint) {
        const QPoint s = client + clientPoint;
        saver.Xdotool({"mousemove", std::to_string(s.x()), std::to_string(s.y())});
    }
    void Click(const Twips& control) {
        MoveTo(control.Centre());
        saver.Xdotool({"click", "1"});
    }
    void ClickOnScreen(QPoint at) {
        saver.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    }
    // Opens Log options from the settings dialog: where its client area starts on the screen, once it has
    // settled there.
    std::optional<QPoint> OpenLogOptions();
    // Without a window manager the keyboard follows the pointer: rest it on the menu bar.
    void PointAtDialog() { MoveTo({300, -8}); }
    // Puts the pointer over a window of the program and presses keys there.
    void KeysIn(const std::string& windowId, const std::vector<std::string>& keys) {
        std::vector<int> g = saver.Geometry(windowId);
        saver.Xdotool({"mousemove", std::to_string(g[0] + g[2] / 2), std::to_string(g[1] + 4)});
        EXPECT_TRUE(WaitForFocus(x.Display(), windowId)) << "the window takes the keyboard once it is active";
        std::vector<std::string> args = {"key", "--delay", "60"};
        args.insert(args.end(), keys.begin(), keys.end());
        saver.Xdotool(args);
    }
    // The visible windows that xdotool finds for `how` ("--name", a pattern, say).
    std::vector<std::string> Windows(std::vector<std::string> how) {
        how.insert(how.begin(), {"search", "--onlyvisible"});
        std::istringstream lines(saver.Xdotool(how).output);
        std::vector<std::string> ids;
        for (std::string id; std::getline(lines, id);) ids.push_back(id);
        return ids;
    }
    std::string Names() {
        std::string names;
        for (const std::string& id : Windows({"--class", "vemosss"}))
            names += "\"" + saver.Xdotool({"getwindowname", id}).output + "\" ";
        return names;
    }
    // Width in pixels of the dark text in the status panel.
    int StatusInkWidth() {
        const QImage screen = saver.Screenshot();
        const QRect panel(client + QPoint(3, 377), QSize(594, 21));
        int left = -1, right = -1;
        for (int x = panel.left(); x <= panel.right(); ++x)
            for (int y = panel.top(); y <= panel.bottom(); ++y)
                if (qMax(qMax(qRed(screen.pixel(x, y)), qGreen(screen.pixel(x, y))),
                         qBlue(screen.pixel(x, y))) < 110) {
                    if (left < 0) left = x;
                    right = x;
                    break;
                }
        return left < 0 ? 0 : right - left + 1;
    }
    static int TextWidth(const char* text) {
        QFont small(QStringLiteral("Sans Serif"));
        small.setPixelSize(11);
        return QFontMetrics(small).horizontalAdvance(QString::fromUtf8(text));
    }
    // Waits until no visible window is named as `pattern` says.
    bool Gone(const std::string& pattern) {
        return WaitUntil([&] { return !saver.FindWindowNamed(pattern); });
    }
    bool StatusShows(const char* text) {
        return WaitUntil([&] { return std::abs(StatusInkWidth() - TextWidth(text)) <= 3; }, 5s);
    }

    XServer x;
    Saver saver{x};
    std::string window;
    QPoint client;
};

const Twips kOk{120, 5040, 2775, 495}, kAbout{6120, 5040, 2775, 495}, kMute{240, 2760, 1215, 255},
    kChoosePicture{240, 360, 4815, 375}, kSpeedBox{1680, 2760, 700, 285},
    kChangePassword{5400, 4440, 1935, 375}, kLogOptions{7560, 4440, 1335, 375};

std::optional<QPoint> SettingsInUse::OpenLogOptions() {
    Click(kLogOptions);
    auto options = saver.WaitForWindowNamed("^Log options$");
    if (!options) return std::nullopt;
    saver.WaitForSettledGeometry(*options);
    return ClientOrigin(x.Display(), *options);
}

// Enter right after opening is OK, whatever is stored; what nobody edited goes back byte for byte,
// Windows-1252 included, and a stored speed above 50 opens (and is saved) as 50.
TEST_F(SettingsInUse, EnterRightAfterOpeningSavesAndKeepsEveryStoredByte) {
    const std::string log = saver.dir.File("caf\xC9.log");
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=C:\\WINDOWS\\CAF\xC9.BMP\r\nSpeed=150\r\n"
              "Background Music=MIDI\r\nBackground Music File=C:\\MUSIC\\\x93Z\x81\x94.MID\r\nLog File=" +
              log + "\r\n");
    auto p = Open();
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(p->Wait(15s), 0) << "Enter is OK: no chooser opened";
    std::string ini = saver.dir.Read("control.ini");
    EXPECT_NE(ini.find("\r\nPicture=C:\\WINDOWS\\CAF\xC9.BMP\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nBackground Music File=C:\\MUSIC\\\x93Z\x81\x94.MID\r\n"), std::string::npos)
        << ini;
    EXPECT_NE(ini.find("\r\nSpeed=50\r\n"), std::string::npos) << ini;

    // The log path goes through Log options and its Okay untouched too.
    p = Open();
    Click(kLogOptions);
    auto options = saver.WaitForWindowNamed("^Log options$");
    ASSERT_TRUE(options) << p->Stderr();
    KeysIn(*options, {"Return"});
    ASSERT_TRUE(WaitUntil([&] {
        return !saver.Xdotool({"search", "--onlyvisible", "--name", "^Log options$"}).output.size();
    })) << "Okay closed the dialog";
    PointAtDialog();
    saver.Xdotool({"key", "Escape"});
    ASSERT_EQ(p->Wait(15s), 0);
    EXPECT_NE(saver.dir.Read("control.ini").find("\r\nLog File=" + log + "\r\n"), std::string::npos);
}

// A read gives back at most 254 characters of a value: a longer log name typed into Log options would be
// stored whole and read back cut, and the log would go to another file. The box takes no more than a read
// gives back, and the log goes where control.ini says.
TEST_F(SettingsInUse, ALogNameLongerThanAReadGivesBackIsNotTaken) {
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\n");
    const std::string folder = saver.dir.File(std::string(120, 'd'));
    std::filesystem::create_directory(folder);
    const std::string typed = folder + "/" + std::string(150, 'e') + ".log";
    ASSERT_GT(typed.size(), 254u);
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kLogOptions);
    auto options = saver.WaitForWindowNamed("^Log options$");
    ASSERT_TRUE(options) << p->Stderr();
    KeysIn(*options, {"ctrl+a"});
    saver.Xdotool({"type", "--delay", "5", typed});
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(Gone("^Log options$")) << "Okay closed the dialog";
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Return"}); // OK logs the end of the set-up
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();

    const std::string ini = saver.dir.Read("control.ini");
    const std::string key = "\r\nLog File=";
    const auto at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << ini;
    const std::string stored = ini.substr(at + key.size(), ini.find('\r', at + key.size()) - at - key.size());
    EXPECT_LE(stored.size(), 254u) << "the stored name reads back whole";
    EXPECT_EQ(typed.rfind(stored, 0), 0u) << "the box kept the start of what was typed: " << stored;
    std::stringstream log;
    log << std::ifstream(stored, std::ios::binary).rdbuf();
    EXPECT_NE(log.str().find("Exit Vemo's Screen Saver Setup"), std::string::npos)
        << "the log is the file control.ini names";
}

// The desktop's opener (xdg-open) opens only a file that exists, and says nothing where the user would see
// it when there is none: View Log of a log not written yet says so itself, and starts the opener once the
// log is there.
TEST_F(SettingsInUse, ViewLogOfALogNotWrittenYetSaysSo) {
    const std::string bin = saver.dir.File("bin");
    std::filesystem::create_directory(bin);
    saver.dir.Write("bin/xdg-open", "#!/bin/sh\n"
                                    "[ -e \"$1\" ] || exit 2\n"
                                    "printf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.ran\"\n");
    std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    saver.extraEnv["PATH"] = bin + ":" + std::getenv("PATH");
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=False\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const std::optional<QPoint> origin = OpenLogOptions();
    ASSERT_TRUE(origin) << p->Stderr();
    const QPoint viewLog = *origin + Twips{2520, 720, 1095, 495}.Centre();
    ClickOnScreen(viewLog);
    EXPECT_TRUE(WaitUntil([&] {
        return Windows({"--name", "^Log options$"}).size() == 2;
    })) << "a message beside the dialog: "
        << Names();
    EXPECT_FALSE(std::filesystem::exists(bin + "/xdg-open.ran"));
    EXPECT_FALSE(std::filesystem::exists(saver.dir.File("VSS.LOG"))) << "nothing made a log";

    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Windows({"--name", "^Log options$"}).size() == 1; }));
    saver.dir.Write("VSS.LOG", "\r\n");
    ClickOnScreen(viewLog);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(bin + "/xdg-open.ran"); })) << Names();
    EXPECT_EQ(saver.dir.Read("bin/xdg-open.ran"), saver.dir.File("VSS.LOG"));
    EXPECT_TRUE(p->Running());
}

// As on Windows, Enter presses the button that has the focus; elsewhere, Okay. Enter on a focused Cancel
// saved the typed name, and on Clear Log closed the dialog instead.
TEST_F(SettingsInUse, EnterPressesTheLogOptionsButtonThatHasTheFocus) {
    struct Case {
        int tabs; // from the path box, which has the focus at opening
        const char* button;
        const char* opens; // the window the button opens; none: the dialog closes
    };
    const std::string settings = "[Screen Saver.Vemo's]\r\nKeep Log=False\r\n";
    for (const Case& c : {Case{1, "Browse", "^What log file do you want to use\\?$"},
                          Case{2, "Clear Log", "^Are you sure$"}, Case{4, "Cancel", nullptr}}) {
        SCOPED_TRACE(c.button);
        saver.Ini(settings);
        auto p = Open();
        ASSERT_FALSE(window.empty());
        Click(kLogOptions);
        auto options = saver.WaitForWindowNamed("^Log options$");
        ASSERT_TRUE(options) << p->Stderr();
        KeysIn(*options, {"ctrl+a"});
        saver.Xdotool({"type", "--delay", "5", saver.dir.File("typed.log")});
        std::vector<std::string> keys = {"key", "--delay", "60"};
        keys.insert(keys.end(), static_cast<std::size_t>(c.tabs), "Tab");
        keys.push_back("Return");
        saver.Xdotool(keys);
        if (c.opens) {
            EXPECT_TRUE(saver.WaitForWindowNamed(c.opens)) << Names();
            EXPECT_TRUE(saver.FindWindowNamed("^Log options$")) << "the dialog stays open";
        } else {
            EXPECT_TRUE(Gone("^Log options$")) << Names();
        }
        EXPECT_EQ(saver.dir.Read("control.ini"), settings) << "nothing was stored";
        p.reset(); // ended at once
        ASSERT_TRUE(Gone("^Vemo's Screen Saver I$"));
    }
}

// control.ini chosen as the log (the chooser lists every file): Clear Log would empty it, and take every
// setting and the password with it. Neither Okay nor Clear Log takes it, and each says why.
TEST_F(SettingsInUse, ControlIniIsNeitherTakenNorClearedAsTheLog) {
    const std::string settings =
        "[Screen Saver.Vemo's]\r\nSpeed=17\r\nLog File=" + saver.dir.File("control.ini") +
        "\r\n[ScreenSaver]\r\nPassword=ABC\r\n";
    saver.Ini(settings);
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const std::optional<QPoint> origin = OpenLogOptions();
    ASSERT_TRUE(origin) << p->Stderr();
    ClickOnScreen(*origin + Twips{3720, 720, 1095, 495}.Centre()); // Clear Log
    auto question = saver.WaitForWindowNamed("^Are you sure$");
    ASSERT_TRUE(question) << Names();
    KeysIn(*question, {"Return"}); // Yes
    EXPECT_TRUE(WaitUntil([&] {
        return Windows({"--name", "^Log options$"}).size() == 2;
    })) << "a message beside the dialog: "
        << Names();
    EXPECT_EQ(saver.dir.Read("control.ini"), settings) << "the settings are kept";

    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Windows({"--name", "^Log options$"}).size() == 1; })) << Names();
    ClickOnScreen(*origin + Twips{120, 720, 1095, 495}.Centre()); // Okay, with control.ini in the box
    EXPECT_TRUE(WaitUntil([&] {
        return Windows({"--name", "^Log options$"}).size() == 2;
    })) << "Okay says why it does not take the file: "
        << Names();
    EXPECT_EQ(saver.dir.Read("control.ini"), settings);
    EXPECT_TRUE(p->Running());
}

// The status panel follows the real pointer over every control that has a status text.
TEST_F(SettingsInUse, StatusTextsFollowThePointer) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=/p/a.bmp\r\nPWProtected=1\r\nBackground Music=MIDI\r\n");
    saver.Xdotool({"mousemove", "2", "2"});
    auto p = Open();
    ASSERT_FALSE(window.empty());
    EXPECT_TRUE(StatusShows("Welcome!")) << "the opening text";
    PointAtDialog();
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    EXPECT_TRUE(StatusShows("Welcome!")) << "the menu bar is no control of the table";

    const Twips method{5400, 120, 3495, 1095}, music{5400, 1680, 3495, 975};
    auto in = [](const Twips& frame, Twips option) {
        option.left += frame.left, option.top += frame.top;
        return option;
    };
    struct Case {
        Twips where;
        const char* text;
    };
    const Case cases[] = {
        {kOk, "Save the options and exit"},
        {{3120, 5040, 2775, 495}, "Exit without saving"},
        {kAbout, "Shows miscellaneous information"},
        {{240, 360, 4815, 375}, "Select a picture"},
        {{240, 1080, 4815, 375}, "Choose picture for when it hits the left edge of the screen"},
        {{240, 1800, 4815, 375}, "Choose sound for when it hits the left edge of the screen"},
        {{2640, 4320, 2535, 495}, "Choose the background colour"},
        {{2640, 3600, 2535, 495}, "Choose the file to be patterned in the background"},
        {{5400, 2760, 3495, 495}, "Choose the file for the above if applicable"},
        {kLogOptions, "Change the options for the log file or view it"},
        {kChangePassword, "Change your password for your screen saver"},
        {{240, 2280, 4815, 255}, "Use the smiley faces and 'ow!' sound for the animation"},
        {{5400, 3960, 2175, 375}, "Do you want to use a password?"},
        {kMute, "Do you want sound?"},
        {{7560, 3960, 1215, 375}, "Keep a log of what the screen saver does"},
        {{5400, 3360, 1695, 375}, "Ignore mouse moves and clicks in the screen saver"},
        {{7200, 3360, 1695, 375}, "Ignore keyboard key presses in the screen saver"},
        {{5400 + 3000, 120 + 900, 200, 100}, "Choose how you want the animation to move"},
        {{5400 + 3000, 1680 + 800, 200, 100}, "What kind of background music do you want for the picture?"},
        {in(method, {120, 240, 1095, 375}), "Picture moves horizontally"},
        {in(method, {1920, 240, 1095, 375}), "Picture moves vertically"},
        {in(method, {120, 600, 975, 375}), "Picture moves randomly"},
        {in(method, {1920, 600, 1095, 375}), "Picture bounces around screen"},
        {in(music, {120, 240, 1455, 255}), "Use MIDI for background music"},
        {in(music, {1920, 240, 1455, 255}), "Use CD audio for background music"},
        {in(music, {120, 600, 1335, 255}), "Don't use background music"},
        {in(music, {1920, 600, 1095, 255}), "Use an unlisted MCI compatible file for the background music"},
        {kSpeedBox, "Change the speed of the animation"},
        {{240, 3120, 700, 285}, "Time for second picture to be shown if there's no sound"},
        {{2760, 2760, 2415, 255}, "How fast do you want the animation to go?"},
        {{240, 120, 4815, 255}, "This is the bitmap used for the animation"},
        {{240, 840, 4815, 255}, "Picture for when it picture hits the left edge of the screen"},
        {{240, 1560, 4815, 255}, "Sound for when it hits the left edge of the screen"},
        {{1320, 3120, 2295, 255}, "Time for second picture if there's no sound"},
        {{240, 3600, 2295, 255}, "Below is the current background colour"},
        {{240, 3960, 2295, 855}, "This background colour or pattern file"},
        {{5400, 1320, 3495, 255}, "This is the background music for the screen saver"},
        {{0, 5625, 9000, 375}, "This panel tells you about the commands"},
    };
    for (const Case& c : cases) {
        MoveTo(c.where.Centre());
        EXPECT_TRUE(StatusShows(c.text))
            << c.text << " (ink " << StatusInkWidth() << ", text " << TextWidth(c.text) << ")";
    }
    // A spinner leaves the text as it was.
    MoveTo(Twips{2400, 2760, 255, 285}.Centre());
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    EXPECT_TRUE(StatusShows("This panel tells you about the commands"));
}

// A save that cannot be written keeps the dialog and its edits: leaving asks again.
TEST_F(SettingsInUse, AFailedSaveKeepsTheDialogAndItsUnsavedEdits) {
    // A folder where the file should be: every write of it fails.
    std::filesystem::create_directory(saver.dir.File("control.ini"));
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kMute);
    PointAtDialog();
    saver.Xdotool({"key", "Escape"});
    auto ask = saver.WaitForWindowNamed("^Save\\?$");
    ASSERT_TRUE(ask) << "Cancel after an edit asks";
    KeysIn(*ask, {"Return"}); // Yes
    auto failed = saver.WaitForWindowNamed("^Options not saved$");
    ASSERT_TRUE(failed);
    KeysIn(*failed, {"Return"});
    ASSERT_TRUE(Gone("^Options not saved$"));
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    ASSERT_TRUE(p->Running()) << "the dialog stays after a failed save";

    PointAtDialog();
    saver.Xdotool({"key", "ctrl+s"});
    failed = saver.WaitForWindowNamed("^Options not saved$");
    ASSERT_TRUE(failed) << "Save Options fails too";
    KeysIn(*failed, {"Return"});
    ASSERT_TRUE(Gone("^Options not saved$"));
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Escape"});
    ask = saver.WaitForWindowNamed("^Save\\?$");
    EXPECT_TRUE(ask) << "the edits still count as unsaved";
    EXPECT_TRUE(p->Running());
}

// A control.ini that its user marked read-only stays as it is, though its folder would let a rename replace
// it: OK says that the options could not be saved, and the dialog stays with its edits.
TEST_F(SettingsInUse, OkLeavesAReadOnlyControlIniAsItWasAndSaysSo) {
    const std::string before = "[Screen Saver.Vemo's]\r\nMute=False\r\n";
    saver.Ini(before);
    ASSERT_EQ(chmod(saver.dir.File("control.ini").c_str(), 0444), 0);
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kMute);
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Return"});
    auto failed = saver.WaitForWindowNamed("^Options not saved$");
    ASSERT_TRUE(failed) << "OK says so; ended: " << !p->Running();
    KeysIn(*failed, {"Return"});
    ASSERT_TRUE(Gone("^Options not saved$"));
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    EXPECT_TRUE(p->Running()) << "the dialog stays after a failed save";
    EXPECT_EQ(saver.dir.Read("control.ini"), before);
    struct stat st {};
    ASSERT_EQ(stat(saver.dir.File("control.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// A file name with a line break would add lines of its own to control.ini (here a section with an empty
// password ahead of the real one): the chosen name is refused with a message, and nothing of it is stored.
TEST_F(SettingsInUse, AChosenNameWithALineBreakIsRefused) {
    const std::string pictures = saver.dir.File("pictures");
    std::filesystem::create_directory(pictures);
    saver.dir.Write("pictures/x\n[ScreenSaver]\nPassword=\n.bmp", "BM");
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=/tmp/a.bmp\r\n\r\n[ScreenSaver]\r\nPassword=A*\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kChoosePicture);
    auto chooser = saver.WaitForWindowNamed("^Select Picture$");
    ASSERT_TRUE(chooser) << p->Stderr();
    ASSERT_TRUE(WaitForFocus(x.Display(), *chooser));
    // The screen at `area`, once it has read the same for half a second.
    const auto settled = [&](const QRect& area) {
        QImage still;
        saver.WaitForStillArea(area, 500ms, &still);
        return still;
    };
    // The chooser reads a folder on a thread of its own, and makes its offer of names anew when the reading
    // ends, the offered row then no longer highlighted: open the folder first and let it be read.
    const QRect files = ScreenRect(saver, *chooser).adjusted(120, 60, -20, -90);
    const QImage before = settled(files);
    saver.Xdotool({"type", "--delay", "20", pictures + "/"});
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return settled(files) != before; })) << "the chooser opens the folder";
    // As a user would: type the name's start, and take the name the chooser offers.
    saver.Xdotool({"key", "ctrl+a"});
    saver.Xdotool({"type", "--delay", "20", "x"});
    // The offer is a window of its own, beside the settings and the chooser.
    std::vector<std::string> all;
    ASSERT_TRUE(WaitUntil([&] {
        return (all = Windows({"--class", "vemosss"})).size() == 3;
    })) << "the chooser offers the name";
    std::string offer;
    for (const std::string& id : all)
        if (id != window && id != *chooser) offer = id;
    ASSERT_FALSE(offer.empty());
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), *chooser)) << "the offer is ready for keys";
    // The name box lies just above the offer; past the typed "x" and its caret it is blank until Down takes
    // the offered name into it.
    const QRect list = ScreenRect(saver, offer);
    const QRect name(list.x() + 20, list.y() - 20, list.width() - 40, 16);
    const QImage blank = saver.Screenshot().copy(name);
    saver.Xdotool({"key", "Down"});
    ASSERT_TRUE(WaitUntil([&] { return saver.Screenshot().copy(name) != blank; }))
        << "the offered name is taken into the name box";
    saver.Xdotool({"key", "Return"});
    std::vector<std::string> shown;
    ASSERT_TRUE(WaitUntil([&] {
        return (shown = Windows({"--name", "^Vemo's Screen Saver I$"})).size() == 2;
    })) << "a message says why; shown: "
        << Names();
    const std::string message = shown[0] == window ? shown[1] : shown[0];
    ASSERT_TRUE(WaitForFocus(x.Display(), message));
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return Windows({"--name", "^Vemo's Screen Saver I$"}).size() == 1; }));
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    Click(kOk); // Enter would press the chooser's button, which has the focus
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    const std::string ini = saver.dir.Read("control.ini");
    EXPECT_EQ(ini.find("[ScreenSaver]"), ini.rfind("[ScreenSaver]")) << "no section was added: " << ini;
    EXPECT_NE(ini.find("\r\nPicture=/tmp/a.bmp\r\n"), std::string::npos)
        << "the picture is as it was: " << ini;
    EXPECT_NE(ini.find("[ScreenSaver]\r\nPassword=A*\r\n"), std::string::npos) << ini;
}

// SIGTERM ends the settings dialog at once, unsaved edits or an open question notwithstanding.
TEST_F(SettingsInUse, SigtermEndsPromptlyWithoutSavingOrAsking) {
    const std::string ini = "[Screen Saver.Vemo's]\r\nMute=False\r\n";
    for (bool questionOpen : {false, true}) {
        SCOPED_TRACE(questionOpen ? "while Save? is open" : "with unsaved edits");
        saver.Ini(ini);
        auto p = Open();
        ASSERT_FALSE(window.empty());
        Click(kMute);
        if (questionOpen) {
            PointAtDialog();
            saver.Xdotool({"key", "Escape"});
            ASSERT_TRUE(saver.WaitForWindowNamed("^Save\\?$"));
        } else {
            ASSERT_TRUE(WaitForEventsHandled(x.Display(), window)) << "the click is an unsaved edit";
        }
        p->Signal(SIGTERM);
        EXPECT_TRUE(p->Wait(5s)) << "ended promptly";
        EXPECT_EQ(saver.dir.Read("control.ini"), ini) << "nothing saved";
    }
}

// Ctrl+X in a number box is File, Exit: menu shortcuts come before the box's Cut.
TEST_F(SettingsInUse, CtrlXInANumberBoxChoosesExit) {
    saver.Ini("[Screen Saver.Vemo's]\r\nSpeed=12\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kSpeedBox);
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window)) << "the box has the focus";
    saver.Xdotool({"key", "ctrl+a", "ctrl+x"});
    ASSERT_EQ(p->Wait(10s), 0) << "Exit with nothing edited ends at once";
    EXPECT_EQ(saver.dir.Read("control.ini"), "[Screen Saver.Vemo's]\r\nSpeed=12\r\n");

    p = Open();
    Click(kSpeedBox);
    saver.Xdotool({"key", "End", "BackSpace", "7", "ctrl+x"});
    EXPECT_TRUE(saver.WaitForWindowNamed("^Save\\?$")) << "Exit after an edit asks";
}

// F1 in the settings dialog, in its File menu and in each dialog it opens shows that window's own topic,
// which the help window's title names.
TEST_F(SettingsInUse, F1InEachWindowShowsItsOwnTopic) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\n");
    struct Case {
        std::optional<Twips> button; // what opens the window, from the settings dialog
        const char* title;
        const char* topic;
        bool fileMenu = false;
    };
    for (const Case& c : {Case{std::nullopt, "^Vemo's Screen Saver I$", "The settings window"},
                          Case{std::nullopt, "^Vemo's Screen Saver I$", "The File menu", true},
                          Case{kAbout, "^About$", "The About box"},
                          Case{kChangePassword, "^Change Password$", "The Change Password dialog"},
                          Case{kLogOptions, "^Log options$", "The Log options dialog"}}) {
        SCOPED_TRACE(c.topic);
        auto p = Open();
        ASSERT_FALSE(window.empty());
        if (c.button) Click(*c.button);
        auto shown = saver.WaitForWindowNamed(c.title);
        ASSERT_TRUE(shown);
        const QRect area = ScreenRect(saver, *shown);
        saver.Xdotool({"mousemove", std::to_string(area.center().x()), std::to_string(area.top() + 4)});
        ASSERT_TRUE(WaitForFocus(x.Display(), *shown));
        if (c.fileMenu) {
            MoveTo({12, -9}); // "File", on the menu bar
            saver.Xdotool({"click", "1"});
        }
        saver.Xdotool({"key", "F1"});
        EXPECT_TRUE(saver.WaitForWindowNamed("^" + std::string(c.topic) + " - Vemo's Screen Saver I Help$"))
            << "the help window shows " << c.topic;
        p->Signal(SIGTERM);
        p->Wait(5s);
    }
}

// While a dialog it opened is open, the settings dialog keeps its look and takes no click.
TEST_F(SettingsInUse, WhileTheAboutBoxIsOpenTheSettingsStayReadableAndTakeNoClick) {
    auto p = Open();
    ASSERT_FALSE(window.empty());
    PointAtDialog();
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window)) << "painted";
    const QImage before = saver.Screenshot();
    const QRect dialog(client, QSize(600, 400));
    Click(kAbout);
    auto about = saver.WaitForWindowNamed("^About$");
    ASSERT_TRUE(about);
    saver.WaitForSettledGeometry(*about);
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), *about)) << "painted";
    const QRect box = ScreenRect(saver, *about);
    const int dark = DarkOutside(before, dialog, box);
    ASSERT_GT(dark, 300) << "enough of the dialog's text stays uncovered to compare";
    EXPECT_GT(DarkOutside(saver.Screenshot(), dialog, box), dark * 9 / 10) << "its text stays dark";

    Click(kMute);
    Click(kOk);
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    EXPECT_TRUE(p->Running()) << "OK was not pressed";
    EXPECT_TRUE(saver.WaitForWindowNamed("^About$", 2s));
    KeysIn(*about, {"Return"});
    PointAtDialog();
    saver.Xdotool({"key", "Escape"});
    EXPECT_EQ(p->Wait(10s), 0) << "no edit was made while the box was open: Cancel asks nothing";
}

} // namespace

namespace {

class SettingsUnderOpenbox : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        ASSERT_TRUE(wm.Running()) << "openbox did not start";
    }
    // The title bar's close button: at the right end of the frame above the window.
    void ClickCloseButton(const std::string& window) {
        const QRect g = ScreenRect(saver, window);
        std::string extents = saver.Property(window, "_NET_FRAME_EXTENTS");
        int l = 0, r = 0, t = 0, b = 0;
        std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &l, &r, &t, &b);
        Click(QPoint(g.right() + r - 12, g.top() - t / 2));
    }
    // The window manager sees the pointer arrive before the button goes down.
    void Click(QPoint at) {
        saver.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
        EXPECT_TRUE(WaitForWindowManager(x.Display()));
        saver.Xdotool({"click", "1"});
    }
    // What a click on a frame's button did is done: the window manager and then the program have handled it.
    void WaitForClickHandled(const std::string& window) {
        EXPECT_TRUE(WaitForWindowManager(x.Display()));
        EXPECT_TRUE(WaitForEventsHandled(x.Display(), window));
    }
    // The top left of the settings dialog's client area, below its menu bar.
    QPoint ClientOf(const std::string& settings) {
        const QRect g = ScreenRect(saver, settings);
        return g.topLeft() + QPoint(0, g.height() - 400);
    }
    // Starts the settings dialog and, once it has the keyboard, clicks `button` in it: the program, the
    // settings window and the window titled `title` that the button opened.
    struct Opened {
        std::unique_ptr<Process> program;
        std::optional<std::string> settings, dialog;
    };
    Opened OpenFromSettings(const Twips& button, const std::string& title) {
        Opened o{saver.Start({"/c"}), saver.WaitForWindowNamed("^Vemo's Screen Saver I$"), {}};
        if (!o.settings || !WaitForFocus(x.Display(), *o.settings)) {
            ADD_FAILURE() << "the settings dialog did not take the keyboard: " << o.program->Stderr();
            o.settings.reset();
            return o;
        }
        Click(ClientOf(*o.settings) + button.Centre());
        o.dialog = saver.WaitForWindowNamed("^" + title + "$");
        return o;
    }
    XServer x;
    WindowManager wm{x};
    Saver saver{x};
};

// With a dialog open, the settings dialog's close button does nothing; afterwards it closes it.
TEST_F(SettingsUnderOpenbox, TheCloseButtonDoesNothingWhileADialogIsOpen) {
    auto [p, settings, box] = OpenFromSettings(Twips{6120, 5040, 2775, 495}, "About");
    ASSERT_TRUE(settings && box);
    ASSERT_TRUE(WaitForFocus(x.Display(), *box));
    ClickCloseButton(*settings);
    WaitForClickHandled(*settings);
    EXPECT_TRUE(p->Running()) << "the close button ended the program under the About box";
    EXPECT_TRUE(saver.WaitForWindowNamed("^About$", 2s)) << "the About box stays";

    const QRect a = ScreenRect(saver, *box);
    Click(QPoint(a.center().x(), a.bottom() - 20)); // its button
    ASSERT_TRUE(WaitUntil([&] {
        return saver.Xdotool({"search", "--onlyvisible", "--name", "^About$"}).output.empty();
    }));
    ASSERT_TRUE(WaitForFocus(x.Display(), *settings));
    ClickCloseButton(*settings);
    EXPECT_EQ(p->Wait(10s), 0) << "with the box gone, the close button leaves (nothing to save)";
}

// Under a window manager too, Enter on Log options' focused Cancel cancels: the typed name is not stored.
TEST_F(SettingsUnderOpenbox, EnterOnTheFocusedCancelOfLogOptionsStoresNothing) {
    const std::string settings = "[Screen Saver.Vemo's]\r\nKeep Log=False\r\n";
    saver.Ini(settings);
    auto [p, dialog, options] = OpenFromSettings(Twips{7560, 4440, 1335, 375}, "Log options");
    ASSERT_TRUE(dialog && options);
    ASSERT_TRUE(WaitForFocus(x.Display(), *options));
    saver.Xdotool({"key", "ctrl+a"});
    saver.Xdotool({"type", "--delay", "5", saver.dir.File("typed.log")});
    saver.Xdotool({"key", "--delay", "60", "Tab", "Tab", "Tab", "Tab", "Return"}); // to Cancel
    EXPECT_TRUE(WaitForFocus(x.Display(), *dialog)) << "the dialog closed and gave the settings back";
    EXPECT_EQ(saver.dir.Read("control.ini"), settings);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5s), 0);
}

// openbox draws a minimise button on every dialog, and iconifies a dialog together with the window it
// belongs to: a dialog that went would take the settings dialog with it, disabled while the dialog is open,
// and leave nothing on the screen. Each dialog has no minimise button of its own, so it stays.
TEST_F(SettingsUnderOpenbox, ADialogsMinimiseButtonLeavesItAndTheSettingsOnScreen) {
    struct Case {
        const char* title;
        Twips button;
        const char* leave;
    };
    const Case cases[] = {{"About", {6120, 5040, 2775, 495}, "Return"},
                          {"Log options", {7560, 4440, 1335, 375}, "Escape"},
                          {"Change Password", {5400, 4440, 1935, 375}, "Escape"}};
    auto normal = [&](const std::string& w) {
        const std::string state = saver.Property(w, "WM_STATE") + saver.Property(w, "_NET_WM_STATE");
        return state.find("Normal") != std::string::npos && state.find("HIDDEN") == std::string::npos;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMute=True\r\n");
        auto [p, settings, dialog] = OpenFromSettings(c.button, c.title);
        ASSERT_TRUE(settings && dialog);
        ASSERT_TRUE(WaitForFocus(x.Display(), *dialog));
        const std::vector<QRect> buttons = TitleBarButtons(x.Display(), *dialog);
        ASSERT_GE(buttons.size(), 3u) << "openbox draws minimise, maximise and close";
        Click(buttons[buttons.size() - 3].center());
        WaitForClickHandled(*dialog);
        EXPECT_TRUE(WaitUntil([&] { return normal(*dialog) && normal(*settings); }))
            << saver.Property(*dialog, "WM_STATE") << saver.Property(*settings, "WM_STATE");
        ASSERT_TRUE(WaitForFocus(x.Display(), *dialog)) << "the dialog keeps the keyboard";
        saver.Xdotool({"key", c.leave});
        EXPECT_TRUE(WaitForFocus(x.Display(), *settings)) << "the dialog closed and gave the settings back";
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5s), 0);
    }
}

// The password prompt and Change Password ask for a fixed-size dialog with no minimise or maximise
// button and no window menu. openbox takes that as no resizing and no maximising, yet draws its own
// buttons on every dialog: those it draws anyway must do nothing.
TEST_F(SettingsUnderOpenbox, PromptAndChangePasswordAskForFixedDialogsWithoutExtraButtons) {
    saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMute=True\r\n");
    auto [p, settings, dialog] = OpenFromSettings(Twips{5400, 4440, 1935, 375}, "Change Password");
    ASSERT_TRUE(settings && dialog);
    // _MOTIF_WM_HINTS: flags, functions, decorations. Functions: resize 2, minimise 8, maximise 16;
    // decorations: window menu 16, minimise 32, maximise 64.
    auto motif = [&](const std::string& w) {
        std::string v = saver.Property(w, "_MOTIF_WM_HINTS");
        unsigned flags = 0, functions = 0, decorations = 0;
        std::sscanf(v.c_str() + v.find('=') + 1, "%x, %x, %x", &flags, &functions, &decorations);
        return std::vector<unsigned>{flags, functions, decorations};
    };
    auto check = [&](const std::string& w) {
        std::vector<unsigned> m = motif(w);
        SCOPED_TRACE(saver.Property(w, "_MOTIF_WM_HINTS"));
        // With only a title asked for, Qt gives the functions alone: move and resize, nothing else.
        ASSERT_TRUE(m[0] & 1u) << "the functions are given";
        EXPECT_EQ(m[1] & (1u | 8u | 16u), 0u) << "no minimise or maximise";
        if (m[0] & 2u) {
            EXPECT_EQ(m[2] & (16u | 32u | 64u), 0u) << "no window menu, minimise or maximise button";
        }
        std::string hints = saver.Property(w, "WM_NORMAL_HINTS");
        auto size = [&](const char* what) {
            auto at = hints.find(what);
            return at == std::string::npos ? std::string() : hints.substr(at + std::strlen(what), 12);
        };
        EXPECT_FALSE(size("minimum size: ").empty()) << hints;
        EXPECT_EQ(size("minimum size: "), size("maximum size: ")) << "fixed size";
        const std::string allowed = saver.Property(w, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_NE(allowed.find("_NET_WM_ACTION_MOVE"), std::string::npos) << allowed;
        for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE"})
            EXPECT_EQ(allowed.find(refused), std::string::npos) << refused << " in " << allowed;
    };
    auto state = [&](const std::string& w) {
        return saver.Property(w, "WM_STATE") + saver.Property(w, "_NET_WM_STATE");
    };
    check(*dialog);

    // Its maximise button, the one before the close button, leaves it as it is.
    const std::vector<QRect> buttons = TitleBarButtons(x.Display(), *dialog);
    ASSERT_GE(buttons.size(), 2u) << "openbox draws at least maximise and close";
    const QRect before = ScreenRect(saver, *dialog);
    Click(buttons[buttons.size() - 2].center());
    WaitForClickHandled(*dialog);
    EXPECT_EQ(ScreenRect(saver, *dialog), before);
    EXPECT_EQ(state(*dialog).find("MAXIMIZED"), std::string::npos) << state(*dialog);
    p->Signal(SIGTERM);
    p->Wait(5s);

    saver.Ini("[Screen Saver.Vemo's]\r\nPWProtected=1\r\nMute=True\r\nMethod=Random\r\nSpeed=1\r\n");
    auto s = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << s->Stderr();
    saver.Xdotool({"key", "x"});
    auto prompt = saver.WaitForWindowNamed("magic word");
    ASSERT_TRUE(prompt) << "the prompt opened";
    check(*prompt);

    // The prompt holds the pointer, so no button of its title bar works: not minimise (which would take
    // the saver with it and show the desktop), not maximise, not close, not the window menu.
    const std::vector<QRect> drawn = TitleBarButtons(x.Display(), *prompt);
    ASSERT_GE(drawn.size(), 2u);
    const QRect asked = ScreenRect(saver, *prompt);
    for (const QRect& button : drawn) {
        Click(button.center());
        WaitForClickHandled(*prompt);
    }
    EXPECT_TRUE(s->Running());
    // The saver's own window, made afresh when it went topmost: the other visible one.
    std::vector<std::string> windows{*prompt};
    std::istringstream visible(saver.Xdotool({"search", "--onlyvisible", "--class", "vemosss"}).output);
    for (std::string w; std::getline(visible, w);)
        if (w != *prompt) windows.push_back(w);
    EXPECT_EQ(windows.size(), 2u);
    for (const std::string& w : windows) {
        EXPECT_NE(state(w).find("Normal"), std::string::npos) << state(w);
        EXPECT_EQ(state(w).find("HIDDEN"), std::string::npos) << state(w);
    }
    EXPECT_EQ(ScreenRect(saver, *prompt), asked) << "neither moved, maximised nor shaded";
}

} // namespace

namespace {

// control.ini names files in Windows-1252; the saver finds them under their UTF-8 names.
TEST(StoredFileNames, APatternFileNamedInWindows1252IsFoundUnderItsUtf8Name) {
    XServer x;
    ASSERT_TRUE(x.Running());
    Saver saver{x};
    QImage tile(40, 40, QImage::Format_RGB32);
    tile.fill(qRgb(0, 160, 0));
    ASSERT_TRUE(tile.save(QString::fromUtf8(saver.dir.File("tuil\xC3\xA9.bmp").c_str()), "BMP"));
    saver.Ini("[Screen Saver.Vemo's]\r\nColour=Pattern\r\nPattern File=" + saver.dir.File("tuil\xE9.bmp") +
              "\r\nMethod=Random\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    int green = 0;
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(0, 160, 0), 80, &green)) << green << " green pixels";
}

} // namespace

namespace {

// Tab enters each option group at its selected option, and the arrow keys change the selection: what OK
// then saves.
TEST_F(SettingsInUse, TabLandsOnTheSelectedOptionAndArrowKeysChangeWhatOkSaves) {
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Vertical\r\nBackground Music=CD Audio\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(Twips{240, 3120, 700, 285}); // the seconds box: the next tab stops are the two background buttons
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    // Vertical, then Bounce (next in tab order); the music group at CD Audio, then MIDI music before it.
    saver.Xdotool({"key", "--delay", "60", "Tab", "Tab", "Tab", "Down", "Tab", "Up", "Return"});
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    const std::string ini = saver.dir.Read("control.ini");
    EXPECT_NE(ini.find("\r\nMethod=Bounce\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nBackground Music=MIDI\r\n"), std::string::npos) << ini;
}

} // namespace

namespace {

// The help window on a 640 x 480 screen fits inside it, frame and all, and Esc closes it; with openbox
// (title bar and close button) and without a window manager.
void HelpFitsASmallScreenAndEscapeClosesIt(bool managed) {
    XServer x("640x480x24");
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    std::optional<WindowManager> wm;
    if (managed) {
        wm.emplace(x);
        ASSERT_TRUE(wm->Running()) << "openbox did not start";
    }
    Saver saver{x};
    auto p = saver.Start({"/c"});
    auto settings = saver.WaitForWindowNamed("^Vemo's Screen Saver I$");
    ASSERT_TRUE(settings) << p->Stderr();
    const QRect dialog = ScreenRect(saver, *settings);
    saver.Xdotool({"mousemove", std::to_string(dialog.center().x()), std::to_string(dialog.top() + 4)});
    ASSERT_TRUE(WaitForFocus(x.Display(), *settings));
    saver.Xdotool({"key", "F1"});
    auto help = saver.WaitForWindowNamed("Vemo's Screen Saver I Help$");
    ASSERT_TRUE(help) << p->Stderr();

    const QRect screen(0, 0, 640, 480);
    QRect outer;
    const bool fits = WaitUntil([&] {
        const QRect client = ScreenRect(saver, *help);
        int l = 0, r = 0, t = 0, b = 0;
        const std::string extents = saver.Property(*help, "_NET_FRAME_EXTENTS");
        if (extents.find('=') != std::string::npos)
            std::sscanf(extents.c_str() + extents.find('=') + 1, "%d, %d, %d, %d", &l, &r, &t, &b);
        if (managed && t == 0) return false; // not framed yet
        outer = client.adjusted(-l, -t, r, b);
        return client.width() > 0 && screen.contains(outer);
    });
    EXPECT_TRUE(fits) << "frame at " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                      << outer.height();
    if (managed) {
        const std::vector<QRect> buttons = TitleBarButtons(x.Display(), *help);
        ASSERT_FALSE(buttons.empty());
        for (const QRect& button : buttons)
            EXPECT_TRUE(screen.contains(button)) << "a title bar button is off";
    }
    const QRect page = ScreenRect(saver, *help);
    saver.Xdotool({"mousemove", std::to_string(page.center().x()), std::to_string(page.center().y())});
    ASSERT_TRUE(WaitForFocus(x.Display(), *help));
    saver.Xdotool({"key", "Escape"});
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("Vemo's Screen Saver I Help$"); }))
        << "Esc closes the help window";
    EXPECT_TRUE(saver.FindWindowNamed("^Vemo's Screen Saver I$")) << "and only the help window";
}

// Without a window manager nobody draws the help window a close button, and it covers the settings dialog:
// a user with the mouse alone was left with help for good. Its own buttons go back to the contents and
// close it, at its bottom left and right corners.
TEST(HelpWithTheMouseAlone, ItsButtonsShowTheContentsAndCloseItWithoutAWindowManager) {
    XServer x;
    ASSERT_TRUE(x.Running());
    Saver saver{x};
    auto p = saver.StartSettings();
    saver.Xdotool({"key", "F1"});
    auto help = saver.WaitForWindowNamed("^The settings window - Vemo's Screen Saver I Help$");
    ASSERT_TRUE(help) << p->Stderr();
    QRect window;
    ASSERT_TRUE(WaitUntil([&] { return (window = ScreenRect(saver, *help)).width() > 0; }));
    const QRect dialog = ScreenRect(saver, *saver.WaitForWindowNamed("^Vemo's Screen Saver I$"));
    EXPECT_TRUE(window.contains(dialog)) << "help covers the whole settings dialog";
    const auto click = [&](QPoint at) {
        saver.Xdotool({"mousemove", std::to_string(at.x()), std::to_string(at.y())});
        ASSERT_TRUE(WaitForEventsHandled(x.Display(), *help));
        saver.Xdotool({"click", "1"});
    };
    click(window.bottomLeft() + QPoint(24, -22));
    EXPECT_TRUE(WaitUntil([&] {
        return saver.Xdotool({"getwindowname", *help}).output == "Vemo's Screen Saver I Help\n";
    })) << "the contents show: "
        << saver.Xdotool({"getwindowname", *help}).output;
    click(window.bottomRight() + QPoint(-24, -22));
    EXPECT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("Vemo's Screen Saver I Help$"); }))
        << "the help window closed";
    EXPECT_TRUE(p->Running());
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

TEST(HelpOnASmallScreen, FitsAndClosesOnEscapeWithoutAWindowManager) {
    HelpFitsASmallScreenAndEscapeClosesIt(false);
}

TEST(HelpOnASmallScreen, FitsFrameAndAllAndClosesOnEscapeUnderOpenbox) {
    HelpFitsASmallScreenAndEscapeClosesIt(true);
}

} // namespace

namespace {

// The settings dialog's choosers share one chooser, whose file name outlives each of them: the MIDI chooser
// opened after a picture was chosen neither lists nor preselects that picture.
TEST_F(SettingsInUse, TheMidiChooserAfterAPictureOffersNoPicture) {
    std::filesystem::create_directory(saver.dir.File("media"));
    saver.dir.Write("media/UPPER.BMP", "BM");
    saver.dir.Write("media/zz.mid", "MThd");
    const std::string picture = saver.dir.File("media/UPPER.BMP");
    saver.Ini("[Screen Saver.Vemo's]\r\nPicture=" + saver.dir.File("media/OLD.BMP") +
              "\r\nBackground Music=MIDI\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(Twips{240, 360, 4815, 375}); // "Choose Picture..."
    auto chooser = saver.WaitForWindowNamed("^Select Picture$");
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(WaitForFocus(x.Display(), *chooser));
    saver.Xdotool({"type", "--delay", "20", picture});
    saver.Xdotool({"key", "Return"});
    ASSERT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Select Picture$"); }))
        << "a picture was chosen";
    // A click that comes before the dialog has taken the chooser's end falls on a disabled dialog.
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));

    Click(Twips{5400, 2760, 3495, 495}); // "Choose the file for the above"
    chooser = saver.WaitForWindowNamed("^Choose MIDI file$");
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(WaitForFocus(x.Display(), *chooser));
    // Enter takes a preselected file; with none it does nothing, and Esc cancels.
    saver.Xdotool({"key", "--delay", "100", "Return", "Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !saver.FindWindowNamed("^Choose MIDI file$"); }));
    Click(kOk);
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    const std::string ini = saver.dir.Read("control.ini");
    EXPECT_NE(ini.find("\r\nPicture=" + picture + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nBackground Music File=No file selected\r\n"), std::string::npos) << ini;
}

} // namespace

namespace {

// Whether two icon images show the same: equal pixels wherever either is not transparent.
bool SameIcon(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if ((qAlpha(p) || qAlpha(q)) && p != q) return false;
        }
    return true;
}

// The About box carries its own window icon, 32 x 32 in 16 colours, not the program's.
TEST_F(SettingsInUse, TheAboutBoxHasAWindowIconOfItsOwn) {
    const QImage own = QImage(QStringLiteral(VEMOSSS_ABOUT_ICON)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(own.size(), QSize(32, 32));
    auto p = Open();
    ASSERT_FALSE(window.empty());
    Click(kAbout);
    auto about = saver.WaitForWindowNamed("^About$");
    ASSERT_TRUE(about);
    std::vector<QImage> icons;
    EXPECT_TRUE(WaitUntil([&] { return !(icons = WindowIcons(x.Display(), *about)).empty(); }));
    EXPECT_TRUE(std::any_of(icons.begin(), icons.end(), [&](const QImage& i) { return SameIcon(i, own); }))
        << "the About box shows its own icon, at its size";
    for (const QImage& program : WindowIcons(x.Display(), window))
        EXPECT_FALSE(SameIcon(program, own)) << "the settings dialog keeps the program's icon";
}

} // namespace

namespace {

// One line of text in a menu: the rows its ink spans and where its shortcut text starts.
struct MenuLine {
    int top = 0, bottom = 0;
    int shortcutLeft = -1; // the ink after the gap between caption and key, or -1
};

bool Ink(const QImage& image, int x, int y) {
    return image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 110;
}

// The lines of text in a menu's image: inside its frame, a mnemonic's underline joined to its line, and the
// one-pixel separators left out.
std::vector<MenuLine> MenuLines(const QImage& menu) {
    constexpr int kFrame = 2, kUnderlineGap = 3;
    std::vector<MenuLine> lines;
    for (int y = kFrame; y < menu.height() - kFrame; ++y) {
        bool any = false;
        for (int x = kFrame; x < menu.width() - kFrame && !any; ++x) any = Ink(menu, x, y);
        if (!any) continue;
        if (lines.empty() || y - lines.back().bottom > kUnderlineGap) lines.push_back({y, y});
        lines.back().bottom = y;
    }
    std::erase_if(lines, [](const MenuLine& l) { return l.bottom - l.top < 2; });
    for (MenuLine& line : lines) {
        int lastInk = -1;
        for (int x = 0; x < menu.width(); ++x) {
            bool column = false;
            for (int y = line.top; y <= line.bottom && !column; ++y) column = Ink(menu, x, y);
            if (!column) continue;
            if (lastInk >= 0 && x - lastInk > 16) line.shortcutLeft = x;
            lastInk = x;
        }
    }
    return lines;
}

// How many pixels differ between the starts of two lines' key texts, at the best of a few vertical shifts.
int KeyTextDifference(const QImage& menu, const MenuLine& a, const MenuLine& b) {
    int best = 1 << 30;
    for (int dy = -2; dy <= 2; ++dy) {
        int differ = 0;
        for (int y = a.top - 2; y <= a.bottom + 2; ++y)
            for (int x = 0; x < 20; ++x)
                differ +=
                    Ink(menu, a.shortcutLeft + x, y) != Ink(menu, b.shortcutLeft + x, y - a.top + b.top + dy);
        best = std::min(best, differ);
    }
    return best;
}

// The Help menu shows each command's key as the design writes it: Ctrl+F1, Shift+F1, Shift+Ctrl+F1.
// An arrow of a spinner held down spins on, after a first pause, as a scroll bar's arrow does: holding it is
// how one goes from 1 to 30 without thirty clicks. The run ends with the release.
TEST_F(SettingsInUse, HoldingASpinnersArrowDownSpinsOn) {
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const QRect box(client + QPoint(112, 184), QSize(48, 19)); // the speed box, left of its spinner
    MoveTo({168, 188});                                        // the spinner's up arrow
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    QImage last = saver.Screenshot().copy(box);
    int changes = 0;
    saver.Xdotool({"mousedown", "1"});
    const bool spun = WaitUntil(
        [&] {
            const QImage now = saver.Screenshot().copy(box);
            if (now != last) ++changes, last = now;
            return changes >= 4;
        },
        kPatience, 20ms);
    saver.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(spun) << "the box changed " << changes << " times while the arrow was held";
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    const std::string ini = saver.dir.Read("control.ini");
    const auto at = ini.find("\r\nSpeed=");
    ASSERT_NE(at, std::string::npos) << ini;
    EXPECT_GE(std::atoi(ini.c_str() + at + 8), 5) << ini;
}

// A spinner's arrows are solid and large enough to see, as a Windows spin button's: the style's own arrows,
// fitted to the two small halves, came out as a few grey pixels, and the spinner looked blank.
TEST_F(SettingsInUse, TheSpinnersArrowsCanBeSeen) {
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const auto dark = [](const QImage& image, const QRect& area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) count += qGray(image.pixel(x, y)) < 100;
        return count;
    };
    for (const QPoint spinner : {QPoint(160, 184), QPoint(64, 208)}) { // speed, seconds
        const QRect up(client + spinner, QSize(17, 9)), down(client + spinner + QPoint(0, 10), QSize(17, 9));
        int upInk = 0, downInk = 0;
        EXPECT_TRUE(WaitUntil([&] {
            const QImage screen = saver.Screenshot();
            upInk = dark(screen, up), downInk = dark(screen, down);
            return upInk >= 9 && downInk >= 9;
        })) << "dark pixels of the arrows at "
            << spinner.x() << "," << spinner.y() << ": " << upInk << " up, " << downInk << " down";
    }
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// File and Help are one menu bar to a keyboard user, though Help stands at its right end: with one menu
// open, Left and Right open the other with its first command selected, round the bar, and Enter runs it.
TEST_F(SettingsInUse, ArrowKeysGoFromTheFileMenuToTheHelpMenuAndBack) {
    auto p = Open();
    ASSERT_FALSE(window.empty());
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    // Whether the one menu open is Help (at the right end of the bar) or File (at its left end).
    const auto onlyOpen = [&](bool help) {
        return WaitUntil([&] {
            const std::vector<QRect> popups = MappedPopups(x.Display());
            return popups.size() == 1 &&
                   (help ? popups[0].right() > client.x() + 560 : popups[0].left() < client.x() + 20);
        });
    };
    saver.Xdotool({"key", "alt+h"});
    ASSERT_TRUE(onlyOpen(true)) << "Alt+H opens Help";
    saver.Xdotool({"key", "Left"});
    ASSERT_TRUE(onlyOpen(false)) << "Left opens File";
    saver.Xdotool({"key", "Right"});
    ASSERT_TRUE(onlyOpen(true)) << "Right opens Help again";
    saver.Xdotool({"key", "Right"});
    ASSERT_TRUE(onlyOpen(false)) << "Right goes round to File";
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    saver.Xdotool({"key", "Return"});
    EXPECT_TRUE(WaitUntil([&] {
        return saver.dir.Read("control.ini").find("Keep Log=False") != std::string::npos;
    })) << "Enter ran Save Options, File's first command";
    ASSERT_TRUE(WaitForEventsHandled(x.Display(), window));
    EXPECT_TRUE(p->Running()) << "Save Options leaves the dialog open";
    p->Signal(SIGTERM);
    p->Wait(5s);
}

TEST_F(SettingsInUse, TheHelpMenuShowsTheKeysOfItsCommands) {
    auto p = Open();
    ASSERT_FALSE(window.empty());
    MoveTo({585, -9}); // "Help", at the right end of the menu bar
    saver.Xdotool({"click", "1"});
    QRect popup;
    ASSERT_TRUE(WaitUntil([&] {
        for (const QRect& r : MappedPopups(x.Display()))
            if (r.top() >= client.y() - 4 && r.top() <= client.y() + 4 && r.right() > client.x() + 560)
                popup = r;
        return !popup.isEmpty();
    })) << "the Help menu opened";
    std::vector<MenuLine> lines;
    QImage menu;
    // Its three commands, each with its key text (the separator is too faint to count).
    EXPECT_TRUE(WaitUntil([&] {
        menu = saver.Screenshot().copy(popup);
        lines = MenuLines(menu);
        return lines.size() == 3 &&
               std::all_of(lines.begin(), lines.end(), [](const MenuLine& l) { return l.shortcutLeft >= 0; });
    })) << lines.size()
        << " lines of text";
    ASSERT_EQ(lines.size(), 3u);
    const MenuLine &contents = lines[0], &search = lines[1], &about = lines[2];
    ASSERT_TRUE(contents.shortcutLeft >= 0 && search.shortcutLeft >= 0 && about.shortcutLeft >= 0);
    // "Shift+Ctrl+F1" begins as "Shift+F1" does, not as "Ctrl+F1".
    EXPECT_LT(KeyTextDifference(menu, about, search), KeyTextDifference(menu, about, contents))
        << "About's key text starts with Shift " << KeyTextDifference(menu, about, search) << " "
        << KeyTextDifference(menu, about, contents);
    p->Signal(SIGTERM);
    p->Wait(5s);
}

// The longest run of dark pixels along one row of `area`, counted only right of `from`.
int LongestDarkRun(const QImage& image, const QRect& area, int from) {
    int longest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = std::max(from, area.left()), run = 0; x <= area.right(); ++x) {
            run = qGray(image.pixel(x, y)) < 110 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    return longest;
}

// A name longer than its label (a picture kept a few folders down, as on any Linux desktop) shows its start
// and its file's name, with the middle left out: cut at both ends (centred) or at its end, it showed
// neither which file nor where. The name is stored whole all the same.
TEST_F(SettingsInUse, ANameLongerThanItsLabelShowsItsFileNameAtTheEnd) {
    const std::string folder = saver.dir.File("pictures-kept-in-a-folder-with-quite-a-long-name");
    const std::string inner = folder + "/and-another-folder-inside-it-with-a-long-name-too";
    std::filesystem::create_directories(inner);
    // Underscores draw one unbroken line at the end of what the label shows, a line no other text draws.
    const std::string picture = inner + "/________________.bmp";
    std::ofstream(picture) << "BM";
    saver.Ini("[Screen Saver.Vemo's]\r\nUse Defaults=False\r\nPicture=" + picture +
              "\r\nBackground Music=MIDI\r\nBackground Music File=" + picture + "\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const QRect pictureLabel(client + QPoint(16, 8), QSize(321, 17));
    const QRect musicLabel(client + QPoint(360, 88), QSize(233, 17));
    int pictureRun = 0, musicRun = 0;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage screen = saver.Screenshot();
        pictureRun = LongestDarkRun(screen, pictureLabel, pictureLabel.center().x());
        musicRun = LongestDarkRun(screen, musicLabel, musicLabel.center().x());
        return pictureRun >= 40 && musicRun >= 40;
    })) << "the file's name ends each label: runs of "
        << pictureRun << " and " << musicRun << " pixels";
    PointAtDialog();
    ASSERT_TRUE(WaitForFocus(x.Display(), window));
    saver.Xdotool({"key", "Return"});
    ASSERT_EQ(p->Wait(kPatience), 0) << p->Stderr();
    const std::string ini = saver.dir.Read("control.ini");
    EXPECT_NE(ini.find("\r\nPicture=" + picture + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("\r\nBackground Music File=" + picture + "\r\n"), std::string::npos) << ini;
}

// The width in pixels of the dark text in `area` of the screen.
int InkWidth(const QImage& image, const QRect& area) {
    int left = -1, right = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 110) {
                if (left < 0) left = x;
                right = x;
                break;
            }
    return left < 0 ? 0 : right - left + 1;
}

// A file's name is text, whatever it holds: one with what looks like markup in it showed in the labels as
// rich text, its tags gone and its letters bold or slanted, so that it read as another name.
TEST_F(SettingsInUse, ANameThatLooksLikeMarkupShowsAsItIsNamed) {
    const std::string name = "<b>Bold</b> and <i>tilted</i>.bmp";
    saver.Ini("[Screen Saver.Vemo's]\r\nUse Defaults=False\r\nPicture=" + name +
              "\r\nBackground Music=MIDI\r\nBackground Music File=" + name + "\r\n");
    auto p = Open();
    ASSERT_FALSE(window.empty());
    const QRect pictureLabel(client + QPoint(16, 8), QSize(321, 17));
    const QRect musicLabel(client + QPoint(361, 88), QSize(231, 17));
    const int wide = TextWidth(name.c_str());
    int picture = 0, music = 0;
    EXPECT_TRUE(WaitUntil([&] {
        const QImage screen = saver.Screenshot();
        picture = InkWidth(screen, pictureLabel), music = InkWidth(screen, musicLabel);
        return std::abs(picture - wide) <= 3 && std::abs(music - wide) <= 3;
    })) << "the labels show the name's "
        << wide << " pixels: " << picture << " and " << music;
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

} // namespace
