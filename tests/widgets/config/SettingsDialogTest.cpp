// The settings dialog on Qt's offscreen platform, against the recording fake.
#include "config/SettingsDialog.h"
#include "config/SettingsOptions.h"
#include "platform/forms/MessageBox.h"
#include "tests/support/FakePlatform.h"
#include "ui_SettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>

namespace {

// Runs a settings dialog against a fake system, with message boxes answered by the test and the
// end of the program reduced to a count. A test calls Open() first, works the controls through
// ui(), then looks at `messages`, `ended` and what the fake has stored.
class Settings : public testing::Test {
protected:
    // Stores the given settings before the dialog is opened, because opening is what reads them.
    // Calling it again replaces the dialog but keeps what the fake has stored, and leaves `ended`
    // and `messages` as they are, so a test that reopens resets those itself.
    SettingsDialog& Open(std::vector<std::pair<std::string, std::string>> settings = {}) {
        for (const auto& [k, v] : settings) f.sys.SetSetting(k, v);
        dialog = std::make_unique<SettingsDialog>();
        // Ending the program only counts here, so the dialog is still there to be examined or used
        // again after OK or Cancel.
        dialog->endProgram = [this] { ++ended; };
        dialog->Open();
        // Forgets the calls made up to here, so Writes() and the call counts cover just what the
        // test does after opening.
        f.sys.calls.clear();
        return *dialog;
    }
    Ui::SettingsDialog& ui() { return dialog->ui(); }
    std::vector<std::string> Writes() { return f.sys.CallsStartingWith({"WritePrivateProfileString"}); }
    std::vector<std::string> WrittenKeys() {
        std::vector<std::string> keys;
        for (const auto& w : Writes()) {
            // The key is the text between the first two commas. In "s,Speed,1" `a` is 2 and the
            // next comma is at 7, so five characters are taken: "Speed". A comma ahead of the key
            // would shift the result.
            auto a = w.find(',') + 1;
            keys.push_back(w.substr(a, w.find(',', a) - a));
        }
        return keys;
    }

    // Declared before `dialog`, and so destroyed after it: the fake is still installed while the
    // dialog is torn down.
    fake::Installed f;
    std::vector<std::string> messages;
    // Read afresh for each message, so a test can change the reply between two questions. One
    // value answers whatever is asked, be it a question or a plain notice.
    int answer = platform::kIdOk;
    // Records each message as "title: text" and replies at once, so no message box waits for a
    // user.
    platform::MessageBoxAnswerer answering{[this](const platform::MessageRequest& r) {
        messages.push_back(r.title.toStdString() + ": " + r.text.toStdString());
        return answer;
    }};
    std::unique_ptr<SettingsDialog> dialog;
    int ended = 0;
};

// Saving tells a chosen file from these captions: the design must show exactly the table's.
TEST_F(Settings, TheDesignShowsTheCaptionsThatSavingKnows) {
    // Only constructed, not opened: opening puts its own texts in these labels, such as "Default
    // bitmap", and would hide what the design holds.
    dialog = std::make_unique<SettingsDialog>();
    const std::pair<QLabel*, std::string_view> designed[] = {
        {ui().pictureLabel, caption::kPictureNoneYet},
        {ui().secondPictureLabel, caption::kPicture2NoneYet},
        {ui().soundLabel, caption::kSoundNoneYet},
        {ui().musicFileLabel, caption::kNoFile},
    };
    for (const auto& [label, text] : designed)
        EXPECT_EQ(label->text().toStdString(), text) << label->objectName().toStdString();
    EXPECT_EQ(ui().speedBox->maxLength(), static_cast<int>(kSpeedBoxLength)) << "opening fits the box";
}

TEST_F(Settings, OpeningAnEmptySection) {
    // With nothing stored, each expectation below is the value the dialog falls back on by itself.
    Open();
    EXPECT_EQ(ui().speedBox->text(), "1");
    EXPECT_EQ(ui().secondsBox->text(), "1");
    EXPECT_TRUE(ui().defaultsBox->Value());
    EXPECT_EQ(ui().pictureLabel->text(), "Default bitmap");
    EXPECT_EQ(ui().secondPictureLabel->text(), "Default second bitmap");
    EXPECT_EQ(ui().soundLabel->text(), "Default sound file");
    // The defaults box is checked, so there is nothing to choose and the three file buttons are
    // off.
    for (QPushButton* b : {ui().choosePictureButton, ui().chooseSecondPictureButton, ui().chooseSoundButton})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(ui().horizontalOption->Value());
    EXPECT_TRUE(ui().noneOption->Value());
    EXPECT_EQ(ui().musicFileLabel->text(), "No file selected");
    EXPECT_FALSE(ui().musicFileButton->isEnabled());
    EXPECT_EQ(dialog->SwatchColour(), 0u);
    for (platform::SSCheck* b : {ui().muteBox, ui().ignoreMouseBox, ui().ignoreKeyboardBox,
                                 ui().passwordProtectedBox, ui().keepLogBox})
        EXPECT_FALSE(b->Value());
    EXPECT_FALSE(ui().changePasswordButton->isEnabled());
    // Opening fills the same controls that a user edits. That must not count as an edit, or Cancel
    // would ask about saving in a dialog nobody touched.
    EXPECT_FALSE(dialog->OptionsChanged);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(dialog->windowTitle(), "Vemo's Screen Saver I");
    EXPECT_EQ(ui().client->size(), QSize(600, 400));
}

TEST_F(Settings, OpeningStoredValues) {
    // The numbers lie above their ranges on purpose: 99 comes back as 50 for the speed and 75 as
    // 60 for the seconds. The two Ignore keys contradict each other, which a file can do although
    // the dialog does not let a user do it.
    Open({{"Speed", "99"},
          {"Time4Pic2", "75"},
          {"Picture", "/p/a.bmp"},
          {"Picture2", "/p/b.bmp"},
          {"Sound", "/s/ow.wav"},
          {"Mute", "True"},
          {"Method", "Bounce"},
          {"Background Music", "Other"},
          {"Background Music File", "/m/x.wav"},
          {"Colour", "Pattern"},
          {"Pattern File", "/p/tile.bmp"},
          {"Ignore Mouse", "True"},
          {"Ignore Keyboard", "True"},
          {"Keep Log", "True"},
          {"PWProtected", "1"}});
    EXPECT_EQ(ui().speedBox->text(), "50");
    EXPECT_EQ(ui().secondsBox->text(), "60");
    EXPECT_FALSE(ui().defaultsBox->Value());
    EXPECT_EQ(ui().pictureLabel->text(), "/p/a.bmp");
    EXPECT_EQ(ui().secondPictureLabel->text(), "/p/b.bmp");
    EXPECT_EQ(ui().soundLabel->text(), "/s/ow.wav");
    EXPECT_TRUE(ui().muteBox->Value());
    EXPECT_TRUE(ui().bounceOption->Value());
    // The stored word for the WAV option is "Other", not the name of the file type.
    EXPECT_TRUE(ui().wavOption->Value());
    EXPECT_TRUE(ui().musicFileButton->isEnabled());
    EXPECT_EQ(ui().colourSwatch->text(), "/p/tile.bmp");
    // A pattern shows as its file name, written in white on a black swatch, in place of a colour.
    EXPECT_EQ(dialog->SwatchTextColour(), 0xFFFFFFu);
    EXPECT_EQ(dialog->SwatchColour(), 0u);
    // The conflict is settled for the mouse: its box stays checked, the keyboard's is cleared and
    // the user is told once. Clearing it still leaves OptionsChanged false, as checked at the end.
    EXPECT_TRUE(ui().ignoreMouseBox->Value());
    EXPECT_FALSE(ui().ignoreKeyboardBox->Value()) << "only one Ignore box";
    EXPECT_EQ(messages, std::vector<std::string>{
                            "Don't do it!: Only one of the Ignore check boxes can be checked at one time"});
    EXPECT_TRUE(ui().keepLogBox->Value());
    EXPECT_TRUE(ui().changePasswordButton->isEnabled());
    EXPECT_FALSE(dialog->OptionsChanged);
}

// Each row stores a single key, so what it checks cannot come from another setting.
TEST_F(Settings, OpeningEdgeValuesTable) {
    struct Case {
        const char* key;
        const char* value;
        std::function<void(Ui::SettingsDialog&)> check;
    };
    // The speed is held to 1 to 50, and text that is no number gives 1. Method words are matched
    // with their case, so "bounce" is unknown and falls back to horizontal. A colour keeps red in
    // its lowest byte, so 255 is pure red.
    const std::vector<Case> cases = {
        {"Speed", "0", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "1"); }},
        {"Speed", "-4", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "1"); }},
        {"Speed", "abc", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "1"); }},
        {"Speed", "100", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "50"); }},
        {"Speed", "150", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "50"); }},
        // A fraction is shown rounded as the saver rounds it (halves to the even neighbour), never cut.
        {"Speed", "7.5", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "8"); }},
        {"Speed", "12.5", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "12"); }},
        {"Speed", "49.7", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "50"); }},
        {"Speed", "0.6", [](auto& u) { EXPECT_EQ(u.speedBox->text(), "1"); }},
        {"Time4Pic2", "0", [](auto& u) { EXPECT_EQ(u.secondsBox->text(), "1"); }},
        {"Background Music", "MIDI", [](auto& u) { EXPECT_TRUE(u.musicFileButton->isEnabled()); }},
        {"Background Music", "CD Audio",
         [](auto& u) {
             // CD audio plays without a file, so its option leaves the file button off, whereas
             // MIDI in the row above turns it on.
             EXPECT_TRUE(u.cdOption->Value());
             EXPECT_FALSE(u.musicFileButton->isEnabled());
         }},
        {"Colour", "255",
         [](auto& u) { EXPECT_EQ(u.colourSwatch->palette().color(QPalette::Window), QColor(255, 0, 0)); }},
        {"Method", "bounce", [](auto& u) { EXPECT_TRUE(u.horizontalOption->Value()); }},
    };
    for (const Case& c : cases) {
        // A new fake for each row keeps one row's key from reaching the next. It is declared
        // before the dialog so that it outlives it.
        fake::Installed fresh;
        SettingsDialog d;
        // Set on `fresh` after the dialog is constructed, which is early enough because the
        // settings are read in Open().
        fresh.sys.SetSetting(c.key, c.value);
        d.Open();
        c.check(d.ui());
        EXPECT_FALSE(d.OptionsChanged) << c.key << "=" << c.value;
    }
}

TEST_F(Settings, OkWritesEveryKeyInOrderLogsAndEnds) {
    // Keep Log has to be on for the exit line to be written to the log.
    Open({{"Keep Log", "True"}});
    ui().okButton->click();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(f.sys.appended["/fake/windows/VSS.LOG"],
              "03-07-2026 - 09:05:02 - Exit Vemo's Screen Saver Setup\r\n\r\n");
    // Comparing the whole list fixes the order as well as the keys. Picture, Picture2 and Sound
    // each appear twice, and that is part of what is expected; a new key has to be added here at
    // its place.
    EXPECT_EQ(WrittenKeys(),
              (std::vector<std::string>{"Picture", "Speed", "Picture", "PWProtected", "Picture2", "Picture2",
                                        "Sound", "Sound", "Mute", "Method", "Time4Pic2", "Colour",
                                        "Ignore Mouse", "Ignore Keyboard", "Background Music File",
                                        "Background Music", "Keep Log"}));
    // While the defaults box is checked these keys are stored empty, not with the "Default ..."
    // captions that the labels show.
    for (const char* key : {"Picture", "Picture2", "Sound"}) EXPECT_EQ(f.sys.Setting(key), "") << key;
    EXPECT_EQ(f.sys.Setting("Speed"), "1");
    EXPECT_EQ(f.sys.Setting("Time4Pic2"), "1");
    EXPECT_EQ(f.sys.Setting("Method"), "Horizontal");
    EXPECT_EQ(f.sys.Setting("Background Music"), "None");
    // Unlike the picture and sound keys, this one stores the label's caption itself when no file
    // is chosen.
    EXPECT_EQ(f.sys.Setting("Background Music File"), "No file selected");
    EXPECT_EQ(f.sys.Setting("Colour"), "0");
    EXPECT_EQ(f.sys.Setting("PWProtected"), "0");
    EXPECT_EQ(f.sys.CallsStartingWith({"WinHelp"}).size(), 1u) << "help is closed";
    // One batch: control.ini is replaced once, with every key.
    auto batch = f.sys.CallsStartingWith({"BeginProfileWrites", "CommitProfileWrites", "WritePrivate"});
    // Begin comes first, commit comes last and there are just two such calls, so a single batch
    // encloses all the writes.
    EXPECT_EQ(batch.front(), "BeginProfileWrites");
    EXPECT_EQ(batch.back(), "CommitProfileWrites");
    EXPECT_EQ(f.sys.CallsStartingWith({"BeginProfileWrites", "CommitProfileWrites"}).size(), 2u);
}

TEST_F(Settings, SaveStopsAtARangeErrorAfterWritingTheKeysBeforeIt) {
    Open();
    ui().secondsBox->setText("1");
    ui().speedBox->setText("30");
    // A seconds value out of range can only come from code; the box keeps typed text in range.
    QSignalBlocker block(ui().secondsBox);
    // With its signals blocked the box cannot correct the text, so the "0" stays and reaches
    // SaveOptions. Unblocked, it would turn into "1" and the save would go through.
    ui().secondsBox->setText("0");
    EXPECT_FALSE(dialog->SaveOptions());
    // Time4Pic2 comes right after Method in the order of writing, so Method is the last key to go
    // out before the stop.
    EXPECT_EQ(WrittenKeys().back(), "Method");
    // The batch is committed even when the save stops half-way. Without that, Speed and Method,
    // written before the error, would be lost too.
    EXPECT_EQ(f.sys.CallsStartingWith({"CommitProfileWrites"}).size(), 1u);
    EXPECT_EQ(f.sys.Setting("Speed"), "30") << "what was written before the stop is stored";
    EXPECT_EQ(f.sys.Setting("Method"), "Horizontal");
    EXPECT_EQ(f.sys.Setting("Time4Pic2"), "");
    EXPECT_EQ(messages.back(),
              "Error!: You dufus!  The number you typed in is not in range!!!  User FRIENDLY software???...");
}

TEST_F(Settings, CancelFlows) {
    Open();
    ui().cancelButton->click();
    EXPECT_EQ(ended, 1) << "no edits: ends without a question";
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(Writes().empty());

    // One round for each answer to "Save?": Cancel keeps the dialog, No ends without storing, Yes
    // stores and ends.
    for (int reply : {platform::kIdCancel, platform::kIdNo, platform::kIdYes}) {
        // Hides what earlier rounds stored. Open() puts its settings in the fixture's `f`, not in
        // this fake, so it is called without any here.
        fake::Installed fresh;
        Open();
        ended = 0;
        messages.clear();
        // A single click on any option is enough of an edit for Cancel to ask.
        ui().muteBox->click();
        answer = reply;
        ui().cancelButton->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Save?: The options have changed.  Save?");
        EXPECT_EQ(ended, reply == platform::kIdCancel ? 0 : 1);
        EXPECT_EQ(fresh.sys.Setting("Mute"), reply == platform::kIdYes ? "True" : "");
        // Answering Cancel must leave the edit marked as unsaved, or the next Cancel would end the
        // program and drop it without a word.
        if (reply == platform::kIdCancel) {
            EXPECT_TRUE(dialog->OptionsChanged);
            ui().cancelButton->click();
            EXPECT_EQ(messages.size(), 2u) << "a second Cancel asks again";
        }
        // The dialog goes before `fresh` does at the end of the round; kept, it would outlive the
        // fake it was opened with.
        dialog.reset();
    }
}

TEST_F(Settings, SaveOptionsThenCancelEndsWithoutAQuestion) {
    Open();
    ui().verticalOption->click();
    // Saving from the menu clears OptionsChanged and leaves the dialog open, so the Exit that
    // follows has nothing to ask.
    ui().saveOptionsAction->trigger();
    EXPECT_EQ(f.sys.Setting("Method"), "Vertical");
    EXPECT_FALSE(dialog->OptionsChanged);
    ui().exitAction->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(f.sys.CallsStartingWith({"WinHelp"}).empty()) << "Exit leaves help open";
}

TEST_F(Settings, NumberBoxesAsTypedAndSpun) {
    Open();
    // Correction happens while typing, so `shown` is the text after the last key. "99" passes the
    // upper limit at its second digit and becomes 50. "7x" stays as typed, since text that is not
    // a number is left alone here, and "2.5" is kept as a fraction.
    struct Case {
        QLineEdit* box;
        const char* typed;
        const char* shown;
    };
    for (Case c :
         {Case{ui().speedBox, "0", "1"}, Case{ui().speedBox, "99", "50"}, Case{ui().speedBox, "7x", "7x"},
          Case{ui().secondsBox, "2.5", "2.5"}, Case{ui().secondsBox, "75", "60"}}) {
        c.box->clear();
        EXPECT_EQ(c.box->text(), "1") << "an emptied box shows 1";
        // Clearing has just put a "1" in the box. It is selected so that the typed keys replace
        // it; otherwise they would be added to it.
        c.box->selectAll();
        QTest::keyClicks(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed;
    }
    ui().secondsBox->setText("60");
    // The spinners stop at the limits instead of running past them or wrapping: Up at 60 stays at
    // 60 and Down at 1 stays at 1.
    ui().secondsSpinner->Up();
    EXPECT_EQ(ui().secondsBox->text(), "60");
    ui().speedBox->setText("1");
    ui().speedSpinner->Down();
    EXPECT_EQ(ui().speedBox->text(), "1");
    ui().speedSpinner->Up();
    EXPECT_EQ(ui().speedBox->text(), "2");
    EXPECT_TRUE(dialog->OptionsChanged);
}

TEST_F(Settings, OnlyOneIgnoreBox) {
    Open();
    // The box checked first wins. The click on the second is undone with a message, whichever of
    // the two it is; opening with both stored, by contrast, keeps the mouse.
    ui().ignoreKeyboardBox->click();
    ui().ignoreMouseBox->click();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(ui().ignoreKeyboardBox->Value());
    EXPECT_FALSE(ui().ignoreMouseBox->Value());
}

TEST_F(Settings, DefaultsBoxAndTheChoosers) {
    Open();
    std::vector<std::string> asked;
    QString reply = "/pictures/face.bmp";
    // Stands in for the real file chooser: it notes the title and filter it was opened with and
    // returns `reply`, captured by reference so that the test can change it between clicks.
    dialog->Chooser().chooseFile = [&](platform::CommonDialog& d, bool) {
        asked.push_back(d.DialogTitle.toStdString() + " | " + d.Filter.toStdString());
        return reply;
    };
    // The box is checked after opening an empty section, so this click unchecks it. The captions
    // change from "Default ..." to "No ... selected" and the file buttons can be used.
    ui().defaultsBox->click();
    EXPECT_EQ(ui().pictureLabel->text(), "No picture selected");
    EXPECT_EQ(ui().secondPictureLabel->text(), "No second picture selected");
    EXPECT_EQ(ui().soundLabel->text(), "No sound file selected");
    ui().choosePictureButton->click();
    EXPECT_EQ(ui().pictureLabel->text(), "/pictures/face.bmp");
    // An empty name is what a cancelled chooser gives, and the label has to keep its text.
    reply.clear();
    ui().chooseSoundButton->click();
    EXPECT_EQ(ui().soundLabel->text(), "No sound file selected");
    // The reply is still empty, so the swatch turns to showing a picture's caption although no
    // picture was chosen.
    ui().chooseBackgroundPictureButton->click();
    EXPECT_EQ(ui().colourSwatch->text(), "No background picture selected");
    EXPECT_EQ(dialog->SwatchTextColour(), 0xFFFFFFu);
    // Choosing MIDI turns the file button on and also decides the title and filter that the
    // chooser gets, as the last entry of `asked` shows.
    ui().midiOption->click();
    reply = "/m/song.mid";
    ui().musicFileButton->click();
    EXPECT_EQ(ui().musicFileLabel->text(), "/m/song.mid");
    ui().cdOption->click();
    EXPECT_FALSE(ui().musicFileButton->isEnabled());
    EXPECT_EQ(asked,
              (std::vector<std::string>{
                  "Select Picture | Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB|Icon (*.ICO)|*.ICO|Windows Metafile "
                  "(*.WMF)|*.WMF",
                  "Select WAV file | WAV (*.WAV)|*.WAV",
                  "Select Background Picture | Bitmap (*.BMP;*.DIB)|*.BMP;*.DIB|Icon (*.ICO)|*.ICO|Windows "
                  "Metafile (*.WMF)|*.WMF",
                  "Choose MIDI file | MIDI Files|*.MID;*.RMI"}));

    dialog->Chooser().chooseColor = [](platform::CommonDialog&) { return QColor(0, 128, 255); };
    ui().chooseBackgroundColourButton->click();
    // A plain colour replaces the pattern, so the file caption has to leave the swatch.
    EXPECT_EQ(ui().colourSwatch->text(), "");
    // Blue is in the highest byte and red in the lowest: red 0, green 128 (0x80) and blue 255
    // (0xFF) make 0xFF8000.
    EXPECT_EQ(dialog->SwatchColour(), 0xFF8000u);
    EXPECT_EQ(dialog->Chooser().Flags, 3);
    ui().okButton->click();
    // The file holds the colour as a decimal number, here 16744448, and not in hexadecimal.
    EXPECT_EQ(f.sys.Setting("Colour"), std::to_string(0xFF8000));
    EXPECT_EQ(f.sys.Setting("Picture"), "/pictures/face.bmp");
}

TEST_F(Settings, StatusTexts) {
    Open();
    struct Case {
        QWidget* control;
        const char* text;
    };
    for (Case c :
         {Case{ui().horizontalOption, "Picture moves horizontally"},
          Case{ui().okButton, "Save the options and exit"},
          Case{ui().musicFrame, "What kind of background music do you want for the picture?"},
          Case{ui().statusPanel, "This panel tells you about the commands"},
          Case{ui().secondPictureLabel, "Picture for when it picture hits the left edge of the screen"}}) {
        // The Enter event is sent straight to the control, so neither a shown window nor a real
        // mouse pointer is needed.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(c.control, &enter);
        EXPECT_EQ(ui().statusPanel->Caption(), c.text);
    }
    // The client area and the spinner have no text of their own. Entering them must leave the last
    // text standing instead of clearing the panel.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(ui().client, &enter);
    QApplication::sendEvent(ui().speedSpinner, &enter);
    EXPECT_EQ(ui().statusPanel->Caption(), "Picture for when it picture hits the left edge of the screen");
}

TEST_F(Settings, AFailedSaveSaysSoAndKeepsTheDialog) {
    Open({{"Speed", "7"}});
    // Taken after opening, when the file already holds Speed 7. The edit to 9 then has to leave it
    // exactly as it is.
    const std::string before = f.sys.files["control.ini"];
    ui().speedBox->setText("9");
    // Switched on after Open(), so that storing the initial setting still works and only the save
    // fails.
    f.sys.failWrites = true;
    ui().okButton->click();
    EXPECT_EQ(f.sys.files["control.ini"], before) << "no key is changed";
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(messages.size(), 1u);
    // A search from the back that may start no later than position 0 can match at the beginning
    // alone, so this tests how the message starts and leaves its ending open.
    EXPECT_EQ(
        messages[0].rfind("Options not saved: The options could not be saved to /fake/windows/control.ini "
                          "(/fake/windows/control.ini: Read-only file system).",
                          0),
        0u)
        << "names the file and why";
}

TEST_F(Settings, AfterAFailedSaveTheEditsStillCountAsUnsaved) {
    Open();
    ui().muteBox->click();
    f.sys.failWrites = true;
    // The same reply answers both messages of this step: the question whether to save, and the
    // notice that saving failed.
    answer = platform::kIdYes;
    ui().cancelButton->click(); // "Save?" answered Yes, and the write fails
    EXPECT_EQ(ended, 0) << "the dialog stays after the message";
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("Options not saved:", 0), 0u);
    // The flag may be cleared only by a save that succeeded. Cleared here, the next Cancel would
    // end the program and lose the edit.
    EXPECT_TRUE(dialog->OptionsChanged);

    messages.clear();
    ui().saveOptionsAction->trigger(); // Ctrl+S fails too
    EXPECT_TRUE(dialog->OptionsChanged);
    // No is the way out while the file cannot be written: it ends without trying another save.
    answer = platform::kIdNo;
    ui().cancelButton->click();
    EXPECT_EQ(messages.back(), "Save?: The options have changed.  Save?") << "leaving asks again";
    EXPECT_EQ(ended, 1);
}

// Stored bytes are Windows-1252: shown as such, and written back exactly when nobody edited them.
TEST_F(Settings, StoredTextIsWindows1252AndUneditedValuesGoBackByteForByte) {
    // The names are spelled as raw bytes, because the test is about bytes: 0xC9 is É in
    // Windows-1252, and alone before a dot it is not valid UTF-8.
    const std::string picture = "C:\\WINDOWS\\CAF\xC9.BMP";
    const std::string music = "C:\\MUSIC\\\x93Z\x81\x94.MID"; // 0x81: a byte the code page leaves undefined
    const std::string pattern = "C:\\WINDOWS\\\xC4RGER.BMP";
    Open({{"Picture", picture},
          {"Picture2", "C:\\P\xE9.BMP"},
          {"Sound", "C:\\\x80.WAV"},
          {"Background Music", "MIDI"},
          {"Background Music File", music},
          {"Colour", "Pattern"},
          {"Pattern File", pattern}});
    EXPECT_EQ(ui().pictureLabel->text(), QString::fromUtf8("C:\\WINDOWS\\CAFÉ.BMP"));
    EXPECT_EQ(ui().secondPictureLabel->text(), QString::fromUtf8("C:\\Pé.BMP"));
    EXPECT_EQ(ui().soundLabel->text(), QString::fromUtf8("C:\\€.WAV"));
    EXPECT_EQ(ui().colourSwatch->text(), QString::fromUtf8("C:\\WINDOWS\\ÄRGER.BMP"));
    ui().okButton->click();
    ASSERT_EQ(ended, 1);
    EXPECT_EQ(f.sys.Setting("Picture"), picture);
    EXPECT_EQ(f.sys.Setting("Picture2"), "C:\\P\xE9.BMP");
    EXPECT_EQ(f.sys.Setting("Sound"), "C:\\\x80.WAV");
    // This value holds the undefined byte 0x81. It survives only if an unedited value goes back as
    // it was read, without loss on the way through the text shown.
    EXPECT_EQ(f.sys.Setting("Background Music File"), music);
    EXPECT_EQ(f.sys.Setting("Pattern File"), pattern);

    // A chosen file goes in as Windows-1252; one the code page cannot hold is refused with a message.
    dialog->Chooser().chooseFile = [](platform::CommonDialog&, bool) {
        return QString::fromUtf8("/pictures/naïve.bmp");
    };
    // The dialog is used again after OK, which works because ending only counts. This name fits
    // the code page: its ï is the single byte 0xEF, as the last check expects.
    ui().choosePictureButton->click();
    dialog->Chooser().chooseFile = [](platform::CommonDialog&, bool) {
        // U+732B is a Chinese character, which Windows-1252 has no byte for.
        return QString::fromUtf8("/pictures/\u732B.bmp");
    };
    messages.clear();
    ui().chooseSecondPictureButton->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot hold"), std::string::npos);
    EXPECT_EQ(ui().secondPictureLabel->text(), QString::fromUtf8("C:\\Pé.BMP")) << "left as it was";
    ui().okButton->click();
    EXPECT_EQ(f.sys.Setting("Picture"), "/pictures/na\xEFve.bmp");
}

// A control.ini written on Linux without a byte-order mark holds names in UTF-8, as the file system spells
// them and as the saver finds them: the dialog shows them so, not as the Windows-1252 characters of their
// bytes, and keeps them when nobody edits them.
TEST_F(Settings, UnmarkedUtf8NamesShowAsTheFilesAreNamed) {
    const std::string picture = "/home/ann/Bilder/\xD0\x96\xD1\x83\xD0\xBA caf\xC3\xA9.bmp"; // Жук café
    // The literal is split because b and e are hexadecimal digits: joined up, they would be read
    // as part of the escape \x9C.
    const std::string music = "/home/ann/Musik/\xC3\x9C"
                              "ber.mid";                              // Über
    const std::string pattern = "/home/ann/Bilder/M\xC3\xBCster.bmp"; // Müster
    Open({{"Picture", picture},
          {"Picture2", "/tmp/\xE2\x82\xAC.bmp"},
          {"Sound", "/tmp/\xC3\xA4.wav"},
          {"Background Music", "MIDI"},
          {"Background Music File", music},
          {"Colour", "Pattern"},
          {"Pattern File", pattern}});
    // é is the two bytes C3 A9 here. Read as Windows-1252 they would show as Ã©, a name that no
    // file has.
    EXPECT_EQ(ui().pictureLabel->text(), QString::fromUtf8("/home/ann/Bilder/Жук café.bmp"));
    // The euro sign is three bytes in UTF-8, where the Windows-1252 test above has the single byte
    // 0x80.
    EXPECT_EQ(ui().secondPictureLabel->text(), QString::fromUtf8("/tmp/€.bmp"));
    EXPECT_EQ(ui().soundLabel->text(), QString::fromUtf8("/tmp/ä.wav"));
    EXPECT_EQ(ui().musicFileLabel->text(), QString::fromUtf8("/home/ann/Musik/Über.mid"));
    EXPECT_EQ(ui().colourSwatch->text(), QString::fromUtf8("/home/ann/Bilder/Müster.bmp"));
    ui().okButton->click();
    ASSERT_EQ(ended, 1);
    // The bytes have to come back as UTF-8. Converting the shown text to Windows-1252 would fail
    // for the Cyrillic letters and change the rest.
    EXPECT_EQ(f.sys.Setting("Picture"), picture);
    EXPECT_EQ(f.sys.Setting("Picture2"), "/tmp/\xE2\x82\xAC.bmp");
    EXPECT_EQ(f.sys.Setting("Sound"), "/tmp/\xC3\xA4.wav");
    EXPECT_EQ(f.sys.Setting("Background Music File"), music);
    EXPECT_EQ(f.sys.Setting("Pattern File"), pattern);
}

// A Unicode control.ini can name what Windows-1252 lacks: the dialog shows such names, keeps them when
// nobody edits them, and takes them from the chooser.
TEST_F(Settings, AUnicodeFileKeepsNamesThatWindows1252Lacks) {
    // Set before the dialog opens, so that the stored names are already read as Unicode.
    f.sys.unicodeProfiles = true;
    const std::string picture = "/tmp/\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC.bmp"; // UTF-8, as the file has it
    const std::string before = "[Screen Saver.Vemo's]\r\nPicture=" + picture + "\r\nPicture2=/tmp/b.bmp\r\n";
    // The whole file is given as text, not key by key, so that the line order and line ends can be
    // compared after saving.
    f.sys.files["control.ini"] = before;
    Open();
    EXPECT_EQ(ui().pictureLabel->text(), QString::fromUtf8("/tmp/Ωmega 日本.bmp"));
    dialog->SaveOptionsCommand();
    std::string ini = f.sys.files["control.ini"];
    // Only the start is compared, because saving adds the other keys after these two lines.
    EXPECT_EQ(ini.rfind(before, 0), 0u) << "unedited, it is written back as it was: " << ini;

    dialog->Chooser().chooseFile = [](platform::CommonDialog&, bool) {
        return QString::fromUtf8("/tmp/Жук.bmp");
    };
    messages.clear();
    ui().chooseSecondPictureButton->click();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(ui().secondPictureLabel->text(), QString::fromUtf8("/tmp/Жук.bmp"));
    dialog->SaveOptionsCommand();
    // The line breaks on both sides make this match a whole line, so a longer value or another key
    // ending in the same letters does not pass.
    EXPECT_NE(f.sys.files["control.ini"].find("\r\nPicture2=/tmp/\xD0\x96\xD1\x83\xD0\xBA.bmp\r\n"),
              std::string::npos)
        << f.sys.files["control.ini"];
    // Changing the second picture must leave the first one's line, and its place at the top of the
    // section, as they were.
    EXPECT_EQ(f.sys.files["control.ini"].rfind("[Screen Saver.Vemo's]\r\nPicture=" + picture + "\r\n", 0),
              0u);
}

// A file name with a line break would add lines to control.ini (a section with an empty password, say):
// the chooser refuses it with a message, whatever the file's encoding.
TEST_F(Settings, AChosenNameWithALineBreakIsRefused) {
    for (bool unicode : {false, true}) {
        f.sys.unicodeProfiles = unicode;
        // Empties the file between the rounds, so the second one does not start with what the
        // first one saved.
        f.sys.files["control.ini"] = "";
        Open();
        // Unchecks the defaults box, since the picture button is off while it is checked.
        ui().defaultsBox->click();
        dialog->Chooser().chooseFile = [](platform::CommonDialog&, bool) {
            // Written unchanged, this name would end the Picture line and start a section of its
            // own with a Password key in it.
            return QStringLiteral("/tmp/x\n[ScreenSaver]\nPassword=\n.bmp");
        };
        messages.clear();
        ui().choosePictureButton->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0],
                  "Vemo's Screen Saver I: The name of the file you chose has a line break in it, which "
                  "control.ini cannot hold. Rename the file or choose another one.");
        EXPECT_EQ(ui().pictureLabel->text().toStdString(), caption::kPictureNothing) << "left as it was";
        // Saving after the refusal shows that the name was dropped altogether, and not merely kept
        // out of the label.
        ui().okButton->click();
        EXPECT_EQ(f.sys.files["control.ini"].find("Password"), std::string::npos)
            << f.sys.files["control.ini"];
    }
}

// A read gives back at most 254 bytes of a value: a longer chosen name would come back as another file's.
// The limit counts the bytes a value carries, so a Unicode file reaches it with fewer characters.
TEST_F(Settings, AChosenNameLongerThanAReadGivesBackIsRefused) {
    struct Case {
        bool unicode;
        QString name;
        bool taken;
    };
    // The Unicode rows would pass a limit on characters or on UTF-8 bytes: with 62 of these the
    // name has 69 characters and 193 UTF-8 bytes. At four bytes each it comes to 255 and is
    // refused.
    const QString han = QString::fromUtf8("\xE6\x97\xA5"); // three bytes in UTF-8, four as carried text
    const QString folder = QStringLiteral("/p/");
    // The first two rows sit on either side of the limit: 3 + 247 + 4 is 254 bytes and is taken,
    // one letter more makes 255. In the Unicode rows 3 + 61 * 4 + 3 is 250 and 3 + 62 * 4 + 4 is
    // 255.
    for (const Case& c : {Case{false, folder + QString(247, 'a') + ".bmp", true},
                          Case{false, folder + QString(248, 'a') + ".bmp", false},
                          Case{true, folder + han.repeated(61) + ".bm", true},
                          Case{true, folder + han.repeated(62) + ".bmp", false}}) {
        SCOPED_TRACE(c.name.toStdString());
        f.sys.unicodeProfiles = c.unicode;
        f.sys.files["control.ini"] = "";
        Open();
        ui().defaultsBox->click();
        dialog->Chooser().chooseFile = [&](platform::CommonDialog&, bool) { return c.name; };
        messages.clear();
        ui().choosePictureButton->click();
        if (c.taken) {
            EXPECT_TRUE(messages.empty());
            // A name that is taken shows in full, not cut to what a read gives back.
            EXPECT_EQ(ui().pictureLabel->text(), c.name);
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("is longer than the 254 characters that control.ini gives back"),
                  std::string::npos)
            << messages[0];
        EXPECT_EQ(ui().pictureLabel->text().toStdString(), caption::kPictureNothing) << "left as it was";
    }
}

// The dialog opens with the focus on OK, its first tab stop, whichever buttons are enabled.
TEST_F(Settings, OkHasTheFocusAtOpeningSoEnterSaves) {
    for (bool picture : {false, true}) {
        // This test has a fake, a dialog and a count of its own for each round, in place of the
        // fixture's.
        fake::Installed fresh;
        if (picture) fresh.sys.SetSetting("Picture", "/p/face.bmp");
        SettingsDialog d;
        int ends = 0;
        d.endProgram = [&] { ++ends; };
        d.Open();
        d.show();
        d.activateWindow();
        // A window has to be active before the application reports a focus widget, so without this
        // wait the next check could see null.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget(), d.ui().okButton) << "picture stored: " << picture;
        // Sent to whatever has the focus, so Enter goes where a user's key press would go right
        // after opening.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(fresh.sys.Setting("Picture"), picture ? "/p/face.bmp" : "");
    }
}

// Menu shortcuts come before a text box's editing keys: Ctrl+X in a number box is File, Exit.
TEST_F(Settings, MenuShortcutsWinOverTheTextBoxesKeys) {
    Open();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ui().speedBox->setText("12");
    // Saves the 12 first. With an unsaved edit, Ctrl+X would bring up the "Save?" question instead
    // of ending straight away.
    ui().saveOptionsAction->trigger();
    ui().speedBox->setFocus();
    // Gives Cut something to remove. With nothing selected the text would stay "12" even if the
    // box had taken the key.
    ui().speedBox->selectAll();
    QTest::keyClick(ui().speedBox, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ui().speedBox->text(), "12") << "nothing was cut";
    EXPECT_EQ(ended, 1) << "Exit, with nothing unsaved, ends the program";

    f.sys.calls.clear();
    ui().secondsBox->setFocus();
    ui().secondsBox->setText("7");
    // Saving from inside the box has to include the text just put there, without the focus leaving
    // it first.
    QTest::keyClick(ui().secondsBox, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(f.sys.Setting("Time4Pic2"), "7") << "Ctrl+S saves from a text box";
}

} // namespace

namespace {

TEST_F(Settings, EnterIsOkAndEscapeIsCancel) {
    Open();
    // The key goes to a text box and not to the OK button, so this shows that Enter works as OK
    // for the dialog as a whole.
    QTest::keyClick(ui().speedBox, Qt::Key_Return);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Writes().empty());
    // Reopening also clears the recorded calls, so the check after Escape does not see the writes
    // that Enter made.
    Open();
    ended = 0;
    QTest::keyClick(ui().secondsBox, Qt::Key_Escape);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Writes().empty());
}

} // namespace

#include "tests/support/TempDir.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QTimer>

namespace {

// The real file chooser, answered by the test: its title, its filters, and upper-case patterns that find
// lower-case names.
TEST_F(Settings, TheRealFileChooserTakesTheFileTheUserPicks) {
    // One file that the picture filter lets through and one that it does not, so the listing shows
    // whether filtering happened.
    TempDir dir;
    dir.Write("face.bmp", "BM");
    dir.Write("notes.txt", "x");
    Open();
    ui().defaultsBox->click();
    QString title, listed;
    // Offscreen has no active window: find the chooser among the shown windows.
    QTimer poll;
    // Set up before the click below, which does not come back until the chooser is closed; the
    // timer is what acts as the user in the meantime.
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* chooser = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) chooser = d;
        // Not on the screen yet: the timer keeps running and looks again after another 50 ms.
        if (!chooser) return;
        // Has to come before the wait for the folder, which runs the event loop and would let this
        // timer start the same steps a second time.
        poll.stop();
        title = chooser->windowTitle();
        // Moves the chooser to the test's folder, so the listing does not depend on where it opens
        // and a bare file name is enough.
        chooser->setDirectory(QString::fromStdString(dir.path()));
        auto* view = chooser->findChild<QAbstractItemView*>("listView");
        // The folder is read in the background: its picture shows once it is read.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view && view->model()->rowCount(view->rootIndex()) > 0; }));
        // Rows are counted under the view's root index, which is the folder on show; the names are
        // collected now because the chooser is gone once Return is pressed.
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
            listed += view->model()->index(row, 0, view->rootIndex()).data().toString() + " ";
        // As a user would: type the name and press Enter.
        auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText("face.bmp");
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll.start();
    ui().choosePictureButton->click();
    EXPECT_EQ(title, "Select Picture");
    EXPECT_EQ(listed.trimmed(), "face.bmp") << "*.BMP matches face.bmp; notes.txt is filtered out";
    // The bare name that was typed comes back as a full path, which is what the label shows and a
    // save would store.
    EXPECT_EQ(ui().pictureLabel->text().toStdString(), dir.File("face.bmp"));
}

} // namespace

#include <QStyle>
#include <QStyleOptionButton>

namespace {

// Every check box and option shows its whole caption, and the option circles sit inside their frame,
// below its top line.
TEST_F(Settings, CaptionsFitAndOptionsSitInsideTheirFrames) {
    Open();
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        // Push buttons are left out; only check boxes and options are held to their caption's
        // width.
        if (!qobject_cast<platform::SSCheck*>(b) && !qobject_cast<platform::SSOption*>(b)) continue;
        // The size hint is the width the style asks for to draw the mark and the whole caption, so
        // anything narrower cuts the text.
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << " is clipped";
    }
    dialog->show();
    // The frames are measured from their picture below, so the dialog has to be on the screen with
    // its layout done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    for (platform::SSFrame* frame : {ui().methodFrame, ui().musicFrame}) {
        const QImage look = frame->grab().toImage();
        // The frame's top line: the first row mostly drawn in its shadow grey.
        int line = -1;
        for (int y = 0; y < look.height() && line < 0; ++y) {
            // Counts pixels whose grey value is from 105 to 151, a band round 128 that allows for
            // small differences in drawing.
            int grey = 0;
            for (int x = 0; x < look.width(); ++x)
                if (std::abs(qGray(look.pixel(x, y)) - 128) < 24) ++grey;
            // More than half of the row has to be grey: 101 pixels in a frame 200 wide. The title
            // interrupts the line, so a full row cannot be asked for, and letters or circles do
            // not fill that much.
            if (grey > look.width() / 2) line = y;
        }
        ASSERT_GE(line, 0) << frame->title().toStdString();
        for (platform::SSOption* option : frame->findChildren<platform::SSOption*>()) {
            QStyleOptionButton o;
            // Copies the widget's size, state and font into the style option; the style works out
            // the circle's place from them.
            o.initFrom(option);
            const QRect circle = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, option);
            // The circle's place is relative to its option, so it is moved to the frame's
            // coordinates, in which `line` was found. With the line at row 7 the circle may start
            // at row 9 at the earliest, which leaves a row between them.
            EXPECT_GT(option->mapToParent(circle.topLeft()).y(), line + 1)
                << option->text().toStdString() << " overlaps the frame's line at " << line;
        }
    }
}

} // namespace

namespace {

// An option group is one tab stop, its selected option; the arrow keys select the next or previous option
// in tab order, round the end, and run its click handling as a click does.
TEST_F(Settings, TabLandsOnTheSelectedOptionAndArrowsSelect) {
    // Neither group starts at its first option, so a Tab that went to the first instead of the
    // selected one would be noticed.
    Open({{"Method", "Vertical"}, {"Background Music", "CD Audio"}});
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ui().secondsBox->setFocus();
    // Two Tabs pass the background picture and colour buttons, and the third enters the method
    // group at its selected option.
    for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ui().verticalOption) << "past both background buttons";

    // The steps build on each other, starting from Vertical. Down and Right both go forward, Up
    // and Left both go back, and the third and fourth steps cross the end of the group in each
    // direction.
    struct Step {
        Qt::Key key;
        platform::SSOption* selected;
    };
    // The method options in tab order: Horizontal, Vertical, Bounce, Random.
    for (const Step& s : {Step{Qt::Key_Down, ui().bounceOption}, Step{Qt::Key_Right, ui().randomOption},
                          Step{Qt::Key_Down, ui().horizontalOption}, Step{Qt::Key_Up, ui().randomOption},
                          Step{Qt::Key_Left, ui().bounceOption}}) {
        QTest::keyClick(QApplication::focusWidget(), s.key);
        EXPECT_TRUE(s.selected->Value()) << s.selected->text().toStdString();
        // Focus has to move along with the selection, because the next key is sent to the widget
        // that has it.
        EXPECT_EQ(QApplication::focusWidget(), s.selected) << s.selected->text().toStdString();
    }
    // Selecting with the keys counts as an edit just as a click does, so Cancel would ask about
    // it.
    EXPECT_TRUE(dialog->OptionsChanged);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ui().cdOption) << "the next group, at its selected option";
    EXPECT_FALSE(ui().musicFileButton->isEnabled());
    // Going up from CD passes MIDI, then WAV, then None. So in tab order MIDI comes first and CD
    // next, with None and WAV after them, and the step from MIDI to WAV is the one that goes round
    // the end.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(ui().midiOption->Value());
    EXPECT_TRUE(ui().musicFileButton->isEnabled()) << "the option's click handling ran";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(ui().wavOption->Value()) << "round the end";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    EXPECT_TRUE(ui().noneOption->Value());
    // None needs no file, so the file button is off again and the Tab that follows skips it.
    EXPECT_FALSE(ui().musicFileButton->isEnabled());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui().ignoreMouseBox) << "Tab leaves the group (its button is off)";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), ui().noneOption) << "Shift+Tab comes back to the selected one";

    // The save must find what the keys selected last: Bounce from the first group and None from
    // the second.
    EXPECT_TRUE(dialog->SaveOptions());
    EXPECT_EQ(f.sys.Setting("Method"), "Bounce");
    EXPECT_EQ(f.sys.Setting("Background Music"), "None");
}

} // namespace

namespace {

// Each menu command shows its key as the design writes it, whatever the desktop's theme says about keys in
// menus, and the key shown is the key that works.
TEST_F(Settings, MenuCommandsShowTheKeysThatWork) {
    Open();
    // The key is part of the action's text, after a tab character, so the menu draws it as
    // ordinary text. That makes it a second copy of the shortcut, and the two can drift apart when
    // one is changed.
    const std::pair<QAction*, const char*> commands[] = {
        {ui().saveOptionsAction, "&Save Options\tCtrl+S"}, {ui().exitAction, "E&xit\tCtrl+X"},
        {ui().contentsAction, "&Contents\tCtrl+F1"},       {ui().searchAction, "&Search\tShift+F1"},
        {ui().aboutAction, "&About...\tShift+Ctrl+F1"},
    };
    for (const auto& [action, shown] : commands) {
        EXPECT_EQ(action->text().toStdString(), shown);
        // Takes the part after the tab and parses it as a key: "&Save Options\tCtrl+S" gives
        // Ctrl+S. Comparing keys and not strings lets "Shift+Ctrl+F1" match however Qt orders the
        // modifiers.
        EXPECT_EQ(QKeySequence(action->text().section('\t', 1)), action->shortcut()) << shown;
    }
    // Reaches the Help menu through one of its actions. An action can be attached to objects of
    // other kinds as well, so the first one that is a QMenu is picked.
    const auto menus = ui().contentsAction->associatedObjects();
    const auto helpMenu = std::find_if(menus.begin(), menus.end(),
                                       [](QObject* o) { return qobject_cast<QMenu*>(o) != nullptr; });
    ASSERT_NE(helpMenu, menus.end());
    for (QAction* action : qobject_cast<QMenu*>(*helpMenu)->actions()) {
        // Separators carry no command and so no key; every other entry has to show one, including
        // any added later.
        if (action->isSeparator()) continue;
        EXPECT_TRUE(action->text().contains('\t')) << "in the Help menu";
    }
}

} // namespace
