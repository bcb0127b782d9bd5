// Change Password, Log options and the About box, opened from the settings dialog, on Qt's offscreen
// platform against the recording fake.
#include "config/LogOptions.h"
#include "config/SettingsDialog.h"
#include "password/ChangePassword.h"
#include "password/PasswordStore.h"
#include "platform/forms/AnsiText.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/QtWindow.h"
#include "platform/profile/ProfileText.h"
#include "support/AboutBox.h"
#include "support/HelpAccess.h"
#include "tests/support/FakePlatform.h"
#include "ui_AboutBox.h"
#include "ui_ChangePassword.h"
#include "ui_LogOptions.h"
#include "ui_SettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace {

// A closed dialog deletes itself from the event loop: the deletions asked for so far are done here.
void HandleDeletions() {
    // A null receiver means every object, and the event type limits the delivery to deletions, so
    // no other posted event runs as a side effect. The tests mostly call the dialogs directly
    // without returning to an event loop, so a closed dialog would otherwise still exist when the
    // next step looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for tests that open a dialog through the settings dialog's own buttons and then drive it
// by its methods or by key events. What was stored, started or shown is read back from the fake
// and from the recorded messages.
class SubDialogs : public testing::Test {
protected:
    // Both hooks are set before a test opens the settings. With an endProgram that does nothing, a
    // path that ends the program leaves the test process running.
    void SetUp() override {
        settings.endProgram = [] {};
        settings.openChangePassword = OpenChangePassword;
    }
    // Gives the last visible match in Qt's list, or null when there is none. That list has no
    // promised order, so the answer is definite only while a single dialog of the type is visible.
    // The visibility check passes over a dialog that was closed but is not yet deleted.
    template <typename T> T* Newest() {
        T* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) found = t;
        return found;
    }
    // The keys add to what the box already holds, so a test that wants a fresh entry has to clear
    // the box first, unless the dialog has emptied it.
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    // Key presses carrying each character, as a keyboard of any layout sends them.
    void TypeCharacters(QLineEdit* box, const QString& text) {
        box->setFocus();
        for (QChar ch : text) {
            // The key code says nothing about the character, so the box can take it only from the
            // event's text. That lets Greek or Japanese characters arrive without a matching key.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }

    // Members are built in this order and destroyed in reverse: the fake is in place before the
    // settings dialog is constructed and outlives it.
    fake::Installed f;
    std::vector<std::string> messages;
    // Read anew at each message box, so a test can change it between two steps, as the log
    // clearing test does with No and then Yes.
    int answer = platform::kIdYes;
    // Each request is kept as "title: text" and answered at once, so no box waits for a click.
    platform::MessageBoxAnswerer answering{[this](const platform::MessageRequest& r) {
        messages.push_back(r.title.toStdString() + ": " + r.text.toStdString());
        return answer;
    }};
    SettingsDialog settings;
};

// Starts from a profile without a password, which is why the old password box is disabled. The
// first try is refused and the second one stored.
TEST_F(SubDialogs, ChangePasswordWithoutAStoredOne) {
    settings.Open();
    settings.ui().passwordProtectedBox->click();
    settings.ui().changePasswordButton->click();
    auto* d = Newest<ChangePasswordDialog>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(platform::WindowEnabled(&settings));
    EXPECT_FALSE(d->ui().oldBox->isEnabled());
    EXPECT_EQ(d->ui().messageLine->text(), "Enter your passwords above.");
    EXPECT_EQ(d->windowTitle(), "Change Password");
    // The entries differ only in the case of the S, and that is enough for a refusal, although
    // case no longer counts once the password is encoded.
    Type(d->ui().newBox, "Secret");
    Type(d->ui().reenterBox, "secret");
    d->Okay();
    EXPECT_EQ(d->ui().messageLine->text(),
              "The last two text boxes do not contain the same value!!!  Re-enter passwords and try again.");
    EXPECT_EQ(d->ui().newBox->text(), "");
    EXPECT_EQ(f.sys.CallsStartingWith({"MessageBeep"}).size(), 1u);
    // Both boxes are typed from the start again. Had the second one kept "secret", it would now
    // hold "secretSecret" and the next Okay would be refused too.
    Type(d->ui().newBox, "Secret");
    Type(d->ui().reenterBox, "Secret");
    d->Okay();
    HandleDeletions();
    EXPECT_TRUE(platform::WindowEnabled(&settings));
    auto stored = platform::ProfileLookup(f.sys.files["control.ini"], "ScreenSaver", "Password");
    ASSERT_TRUE(stored);
    // "Secret" was typed, yet the stored value equals the encoding of "SECRET": case does not
    // survive the way to the store.
    EXPECT_EQ(*stored, EncodePassword("SECRET"));
    EXPECT_EQ(f.sys.Setting("PWProtected"), "") << "written only when all three are empty";
}

// A new password of characters that Windows-1252 lacks (a Greek layout) shows as typed and is refused with
// a reason: dropped, the boxes would have stored no password and switched protection off without a word.
TEST_F(SubDialogs, ChangePasswordRefusesCharactersWindows1252Lacks) {
    settings.Open();
    settings.ui().passwordProtectedBox->click();
    settings.ui().changePasswordButton->click();
    auto* d = Newest<ChangePasswordDialog>();
    ASSERT_TRUE(d);
    const std::string before = f.sys.files["control.ini"];
    // The first entry has nothing that Windows-1252 holds; the second mixes both kinds. With the
    // foreign characters dropped they would become an empty password and "pass", so neither may
    // pass the check.
    for (const char* typed : {"αβγδ", "pass日本"}) {
        SCOPED_TRACE(typed);
        TypeCharacters(d->ui().newBox, QString::fromUtf8(typed));
        TypeCharacters(d->ui().reenterBox, QString::fromUtf8(typed));
        EXPECT_EQ(d->ui().newBox->text(), QString::fromUtf8(typed)) << "an asterisk a character";
        d->Okay();
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        EXPECT_EQ(d->ui().messageLine->text(),
                  "A password can hold only the letters, digits and signs of Windows-1252.");
        EXPECT_EQ(d->ui().newBox->text(), "");
        EXPECT_EQ(d->ui().reenterBox->text(), "");
        EXPECT_EQ(f.sys.files["control.ini"], before) << "nothing stored";
    }
    // One beep for each of the two refusals. The count is taken before the accepted entry below.
    EXPECT_EQ(f.sys.CallsStartingWith({"MessageBeep"}).size(), 2u);
    // The euro sign is in Windows-1252 but not in Latin-1, so this entry also fails if the check
    // is made against the narrower set.
    TypeCharacters(d->ui().newBox, QString::fromUtf8("Gruß€"));
    TypeCharacters(d->ui().reenterBox, QString::fromUtf8("Gruß€"));
    d->Okay();
    HandleDeletions();
    EXPECT_EQ(*platform::ProfileLookup(f.sys.files["control.ini"], "ScreenSaver", "Password"),
              EncodePassword(*platform::ToAnsi(QString::fromUtf8("Gruß€"))))
        << "what Windows-1252 holds is stored";
}

// Covers two ways to remove a password: a correct old one with empty new boxes, which leaves the
// protection switch alone, and all three boxes empty, which writes the switch as well.
TEST_F(SubDialogs, ChangePasswordChecksTheOldOneAndAllEmptySwitchesProtectionOff) {
    f.sys.SetSetting("PWProtected", "1");
    // The store takes the encoded form, so the plain text has to be encoded before the call.
    ASSERT_TRUE(StorePassword(EncodePassword("old")));
    settings.Open();
    settings.ui().changePasswordButton->click();
    auto* d = Newest<ChangePasswordDialog>();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->ui().oldBox->isEnabled());
    Type(d->ui().oldBox, "wrong");
    d->Okay();
    EXPECT_EQ(d->ui().messageLine->text(), "First password doesn't match old password!");
    EXPECT_EQ(d->ui().oldBox->text(), "wrong") << "the boxes keep their text";
    // The refused entry is still in the box; without clearing it the next keys would make
    // "wrongOLD".
    d->ui().oldBox->clear();
    // Capitals match the stored "old", since the comparison ignores case. The two new boxes stay
    // empty, so this Okay stores an empty password.
    Type(d->ui().oldBox, "OLD");
    d->Okay();
    HandleDeletions();
    EXPECT_TRUE(platform::WindowEnabled(&settings));
    // The key must be present with an empty value. A missing key would give an empty optional,
    // which this dereference does not allow for.
    EXPECT_EQ(*platform::ProfileLookup(f.sys.files["control.ini"], "ScreenSaver", "Password"), "");
    EXPECT_EQ(f.sys.Setting("PWProtected"), "1") << "an old password was given";

    f.sys.SetSetting("PWProtected", "0");
    // A click on a disabled button does nothing, so the button is enabled directly, whatever state
    // the earlier steps left it in.
    settings.ui().changePasswordButton->setEnabled(true);
    settings.ui().changePasswordButton->click();
    auto* again = Newest<ChangePasswordDialog>();
    // The switch is already "0" here, so its value alone cannot show that it was written. Only the
    // calls recorded from this point on tell.
    const std::size_t before = f.sys.calls.size();
    again->Okay();
    EXPECT_EQ(f.sys.Setting("PWProtected"), "0");
    const std::vector<std::string> writes(f.sys.calls.begin() + before, f.sys.calls.end());
    auto first = std::find(writes.begin(), writes.end(), "BeginProfileWrites");
    ASSERT_NE(first, writes.end()) << "the password and its switch are one replacement";
    EXPECT_EQ(std::count_if(first, writes.end(),
                            [](const std::string& c) { return c.starts_with("WritePrivateProfileString"); }),
              2);
    // Counted from BeginProfileWrites at 0, the two writes take places 1 and 2 and the commit
    // place 3. Another call in between would move the commit.
    EXPECT_EQ(std::find(first, writes.end(), "CommitProfileWrites") - first, 3);
}

// A password that could not be written (the lock held too long, a folder that cannot be written) is said
// so, and the dialog stays open with its entries, as after a refusal; the old password still applies.
TEST_F(SubDialogs, ChangePasswordSaysSoWhenThePasswordWasNotSaved) {
    f.sys.SetSetting("PWProtected", "1");
    ASSERT_TRUE(StorePassword(EncodePassword("old")));
    settings.Open();
    for (const char* entry : {"new", ""}) { // a new password; all three empty: password and switch together
        settings.ui().changePasswordButton->setEnabled(true);
        settings.ui().changePasswordButton->click();
        // The dialog deletes itself after a successful Okay, and the test looks at it afterwards.
        // The QPointer turns null then, where a plain pointer would dangle.
        QPointer<ChangePasswordDialog> d = Newest<ChangePasswordDialog>();
        ASSERT_TRUE(d);
        Type(d->ui().oldBox, "old");
        if (*entry) {
            Type(d->ui().newBox, entry);
            Type(d->ui().reenterBox, entry);
        } else {
            d->ui().oldBox->clear();
            // The stored password is emptied while the dialog is already open, so an empty old box
            // is now correct and Okay takes the path that writes password and switch. The switch
            // starts at 1, which makes its change to 0 visible at the end.
            f.sys.files["control.ini"] =
                "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=\r\n";
        }
        // The recorded calls add up over both passes, so the beep is checked as one more than
        // before rather than as a total.
        const std::size_t beeps = f.sys.CallsStartingWith({"MessageBeep"}).size();
        const std::string before = f.sys.files["control.ini"];
        f.sys.failWrites = true;
        d->Okay();
        EXPECT_EQ(d->ui().messageLine->text(),
                  "The password could not be saved!  The old password still applies.");
        EXPECT_EQ(d->ui().messageLine->toolTip(), "/fake/windows/control.ini: Read-only file system")
            << "why shows over the line";
        EXPECT_EQ(f.sys.CallsStartingWith({"MessageBeep"}).size(), beeps + 1);
        EXPECT_TRUE(d->isVisible()) << "the dialog stays open";
        EXPECT_FALSE(platform::WindowEnabled(&settings));
        // Nothing is typed again before the second Okay below, so it can store the password only
        // if these entries survived the failure.
        EXPECT_EQ(d->ui().newBox->text(), QString::fromUtf8(entry)) << "the entries stay for another try";
        EXPECT_EQ(f.sys.files["control.ini"], before);

        f.sys.failWrites = false;
        d->Okay();
        // Deletion may still be waiting in the event queue, so either a null pointer or a hidden
        // dialog counts as closed.
        EXPECT_TRUE(!d || !d->isVisible()) << "once it can be written, Okay stores it";
        EXPECT_TRUE(platform::WindowEnabled(&settings));
        EXPECT_EQ(ReadStoredPassword(), *entry ? EncodePassword(entry) : "");
        if (!*entry) {
            EXPECT_EQ(f.sys.Setting("PWProtected"), "0");
        }
    }
}

// The two new boxes match and would be stored by Okay, so a store that stays without the key shows
// that leaving either way really discards them.
TEST_F(SubDialogs, ChangePasswordCancelAndCloseStoreNothing) {
    settings.Open();
    for (bool viaClose : {false, true}) {
        settings.ui().changePasswordButton->setEnabled(true);
        settings.ui().changePasswordButton->click();
        auto* d = Newest<ChangePasswordDialog>();
        Type(d->ui().newBox, "x");
        Type(d->ui().reenterBox, "x");
        if (viaClose)
            d->close();
        else
            d->ui().cancelButton->click();
        HandleDeletions();
        EXPECT_TRUE(platform::WindowEnabled(&settings));
    }
    // The key must be missing altogether; an empty value would mean that something had been
    // written.
    EXPECT_FALSE(platform::ProfileLookup(f.sys.files["control.ini"], "ScreenSaver", "Password"));
}

// Follows one path from the default through the chooser to the setting, then opens the dialog
// again to see that it starts from the stored name and that Cancel drops an edit.
TEST_F(SubDialogs, LogOptionsOkayCancelAndBrowse) {
    settings.Open();
    settings.ui().logOptionsButton->click();
    auto* d = Newest<LogOptionsDialog>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(platform::WindowEnabled(&settings));
    EXPECT_EQ(d->windowTitle(), "Log options");
    EXPECT_EQ(d->ui().pathBox->text(), "/fake/windows/VSS.LOG");
    EXPECT_EQ(d->ui().browseButton->height(), d->ui().pathBox->height());
    std::vector<std::string> asked;
    // Stands in for the file chooser and notes what Browse asked for in one string. The " save" at
    // its end appears only when Browse asks for a name to save to.
    d->Chooser().chooseFile = [&](platform::CommonDialog& c, bool save) {
        asked.push_back(c.DialogTitle.toStdString() + " | " + c.Filter.toStdString() + " | " +
                        c.DefaultExt.toStdString() + " | " + std::to_string(c.Flags) + (save ? " save" : ""));
        return QString("/logs/new.log");
    };
    d->Browse();
    EXPECT_EQ(d->ui().pathBox->text(), "/logs/new.log");
    EXPECT_EQ(asked,
              std::vector<std::string>{"What log file do you want to use? | Log files (*.log)|*.log|Text "
                                       "files (*.txt)|*.txt|All files (*.*)|*.* | log | 6 save"});
    // An empty string is how the chooser reports that it was cancelled.
    d->Chooser().chooseFile = [](platform::CommonDialog&, bool) { return QString(); };
    d->Browse();
    EXPECT_EQ(d->ui().pathBox->text(), "/logs/new.log") << "a cancelled chooser keeps the text";
    d->Okay();
    HandleDeletions();
    EXPECT_TRUE(platform::WindowEnabled(&settings));
    EXPECT_EQ(f.sys.Setting("Log File"), "/logs/new.log");

    settings.ui().logOptionsButton->click();
    // The first dialog was deleted above, so the pointer has to be fetched again before it is
    // used.
    d = Newest<LogOptionsDialog>();
    EXPECT_EQ(d->ui().pathBox->text(), "/logs/new.log");
    d->ui().pathBox->setText("/elsewhere.log");
    d->Cancel();
    EXPECT_EQ(f.sys.Setting("Log File"), "/logs/new.log");
}

// A log name longer than a read gives back would be stored whole and read back cut: the log would go to
// another file. The box takes no more, and a longer name from the chooser is refused with a message.
TEST_F(SubDialogs, LogOptionsTakesNoNameLongerThanAReadGivesBack) {
    settings.Open();
    settings.ui().logOptionsButton->click();
    auto* d = Newest<LogOptionsDialog>();
    ASSERT_TRUE(d);
    // 6 characters of "/logs/", 244 of name and 4 of ".log" make 254, the longest name allowed.
    // The check below guards that sum.
    const QString longest = "/logs/" + QString(244, 'e') + ".log";
    ASSERT_EQ(longest.size(), 254);
    d->ui().pathBox->clear();
    QTest::keyClicks(d->ui().pathBox, longest + "xyz");
    EXPECT_EQ(d->ui().pathBox->text(), longest) << "typing stops at the limit";
    // 255 characters, one too many. This name does not arrive by typing, so the limit tested above
    // does not show what happens to it.
    d->Chooser().chooseFile = [&](platform::CommonDialog&, bool) { return longest + "x"; };
    d->Browse();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("is longer than the 254 characters that control.ini gives back"),
              std::string::npos)
        << messages[0];
    EXPECT_EQ(d->ui().pathBox->text(), longest) << "left as it was";
    d->Okay();
    EXPECT_EQ(f.sys.Setting("Log File"), longest.toStdString());
}

TEST_F(SubDialogs, LogOptionsRefusesAPathThatCannotBeWritten) {
    settings.Open();
    settings.ui().logOptionsButton->click();
    auto* d = Newest<LogOptionsDialog>();
    // The fake reports this path as one that cannot be written. Okay must find that out before
    // storing the name, because the setting is expected to stay empty.
    f.sys.unwritable = {"/read-only/vss.log"};
    d->ui().pathBox->setText("/read-only/vss.log");
    d->Okay();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("cannot be written"), std::string::npos);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(f.sys.Setting("Log File"), "");
    d->ui().pathBox->clear();
    d->Okay();
    EXPECT_EQ(f.sys.Setting("Log File"), "") << "an empty path means the default";
}

TEST_F(SubDialogs, ViewLogStartsTheViewerWithThePathAsOneArgument) {
    settings.Open();
    settings.ui().logOptionsButton->click();
    auto* d = Newest<LogOptionsDialog>();
    // A shell would split this text at the space and the semicolon. Arriving as a single element
    // after the program name shows that it was passed on as it is.
    d->ui().pathBox->setText("x; rm -rf ~");
    d->ViewLog();
    ASSERT_EQ(f.sys.started.size(), 1u);
    EXPECT_EQ(f.sys.started[0], (std::vector<std::string>{"notepad.exe", "x; rm -rf ~"}));
    // From here on starting a program fails. The single message expected below also shows that the
    // successful start before it said nothing.
    f.sys.failStart = true;
    d->ViewLog();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("The log could not be shown: no text viewer found."), std::string::npos)
        << messages[0];
    EXPECT_TRUE(d->isVisible());
}

// Three rounds: refused by the user, carried out, and failed on a file that cannot be written.
// Only the second may change the file.
TEST_F(SubDialogs, ClearLogEmptiesTheStoredFileToTwoBytesAfterAsking) {
    f.sys.SetSetting("Log File", "/logs/stored.log");
    settings.Open();
    settings.ui().logOptionsButton->click();
    auto* d = Newest<LogOptionsDialog>();
    // The typed path differs from the stored one to show which of them is cleared: the stored one,
    // since the typed name was not confirmed with Okay.
    d->ui().pathBox->setText("/logs/typed.log");
    answer = platform::kIdNo;
    d->ClearLog();
    EXPECT_TRUE(f.sys.CallsStartingWith({"ReplaceFile"}).empty());
    EXPECT_EQ(messages,
              std::vector<std::string>{"Are you sure: Are you sure you want to clear the log file?"});
    answer = platform::kIdYes;
    // The log is filled before the clearing so that the two bytes left, a single line end, are
    // clearly a result of it.
    f.sys.appended["/logs/stored.log"] = "lots of lines\r\n\r\n";
    d->ClearLog();
    EXPECT_EQ(f.sys.appended["/logs/stored.log"], "\r\n");
    EXPECT_EQ(f.sys.appended.count("/logs/typed.log"), 0u);
    f.sys.unwritable = {"/logs/stored.log"};
    f.sys.appended["/logs/stored.log"] = "kept\r\n";
    d->ClearLog();
    EXPECT_EQ(f.sys.appended["/logs/stored.log"], "kept\r\n");
    // The question is recorded before the failure message in the same round, so the failure is the
    // last entry.
    EXPECT_NE(messages.back().find("could not be cleared"), std::string::npos);
}

TEST_F(SubDialogs, AboutBoxKeepsItsValuesAfterItsButtonAndGathersThemAfterItsSystemMenu) {
    settings.Open();
    settings.ui().aboutButton->click();
    AboutBox* about = settings.About();
    ASSERT_TRUE(about);
    EXPECT_FALSE(platform::WindowEnabled(&settings));
    EXPECT_EQ(about->windowTitle(), "About");
    EXPECT_EQ(about->ui().heading->text(), "Vemo's Screen Saver I");
    EXPECT_EQ(about->ui().heading->palette().color(QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_EQ(about->Lines(),
              (QStringList{"CPU: 486", "DOS Version: 6.22", "Free GDI: 80%", "Free Heap: 12,346K",
                           "Free System Resources: 70%", "Free User Resources: 90%", "Math Coprocessor: Yes",
                           "Windows Version: 3.10", "Windows Mode: Enhanced"}));
    // The button only hides the box: it stays loaded, and the same object is shown again below.
    // Closing it through its window deletes it instead.
    about->ui().okButton->click();
    EXPECT_TRUE(platform::WindowEnabled(&settings));
    EXPECT_FALSE(about->isVisible());
    // The fake's free memory changes while the box is hidden. Showing the old figure afterwards
    // proves that nothing was gathered again.
    f.sys.freeBytes = 499;
    settings.ui().aboutAction->trigger();
    EXPECT_EQ(settings.About(), about);
    EXPECT_EQ(about->Lines()[3], "Free Heap: 12,346K") << "kept values";
    about->close();
    HandleDeletions();
    EXPECT_TRUE(platform::WindowEnabled(&settings));
    EXPECT_EQ(settings.About(), nullptr) << "unloaded";
    settings.ui().aboutButton->click();
    // The new box reads the 499 bytes set above, and so little leaves the number before the K
    // empty instead of giving 0.
    EXPECT_EQ(settings.About()->Lines()[3], "Free Heap: K") << "fresh values";
}

} // namespace

namespace {

// While one of its dialogs is open the settings dialog keeps its look and takes no command; F1 in each
// dialog shows that dialog's own help topic.
TEST_F(SubDialogs, WhileADialogIsOpenTheSettingsKeepTheirLookAndTakeNoCommand) {
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        unsigned long helpContext;
    };
    const std::vector<Case> cases = {
        {"About",
         [&]() -> QWidget* {
             settings.ui().aboutButton->click();
             return settings.About();
         },
         220},
        {"Change Password",
         [&]() -> QWidget* {
             settings.ui().changePasswordButton->click();
             return Newest<ChangePasswordDialog>();
         },
         240},
        {"Log options",
         [&]() -> QWidget* {
             settings.ui().logOptionsButton->click();
             return Newest<LogOptionsDialog>();
         },
         400},
    };
    int ended = 0;
    // Replaces the fixture's empty hook with a counter, so an attempt to end the program would
    // show.
    settings.endProgram = [&] { ++ended; };
    settings.Open();
    settings.ui().passwordProtectedBox->click();
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
    // The reference picture is taken after the password box was clicked and the window exposed, so
    // that neither can make a later picture differ.
    const QImage look = settings.grab().toImage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* dialog = c.open();
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(platform::WindowEnabled(&settings));
        EXPECT_TRUE(settings.isEnabled()) << "Qt's disabled state would grey every control";
        EXPECT_TRUE(settings.grab().toImage() == look) << "the settings dialog looks as it did";

        messages.clear();
        EXPECT_FALSE(settings.close()) << "the Close command is refused";
        // A mouse event takes the way a user's click takes and can be held back. Calling click()
        // on the box would go round that.
        QTest::mouseClick(settings.ui().muteBox, Qt::LeftButton);
        EXPECT_FALSE(settings.ui().muteBox->Value()) << "a click does nothing";
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(messages.empty());
        EXPECT_TRUE(dialog->isVisible());

        f.sys.calls.clear();
        // The key press is sent once the dialog's window has the focus, so that F1 is tried in the
        // state a user would press it in.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == dialog->windowHandle(); }))
            << "the dialog has the keyboard";
        QTest::keyClick(dialog, Qt::Key_F1);
        EXPECT_EQ(f.sys.CallsStartingWith({"WinHelp"}),
                  std::vector<std::string>{"WinHelp(" + settings.Help().file + ",1," +
                                           std::to_string(c.helpContext) + ",)"});
        // Each pass must end with the dialog gone and the settings enabled again, or the next
        // button click would find them blocked.
        dialog->close();
        HandleDeletions();
        EXPECT_TRUE(platform::WindowEnabled(&settings));
    }
}

} // namespace

namespace {

// The About box's grid: vertical lines at x 1920 and 3840 twips from y 1800 to 3240, horizontal ones at
// y 2280 and 2760 from x 120 to 5760.
TEST_F(SubDialogs, AboutBoxDrawsTheLinesOfItsGrid) {
    // The box is drawn for real and its pixels are read at the places where the lines should be.
    // Twips are turned into pixels at 15 to one.
    settings.Open();
    settings.ui().aboutButton->click();
    AboutBox* about = settings.About();
    ASSERT_TRUE(about && QTest::qWaitForWindowExposed(about));
    const QImage look = about->grab().toImage();
    auto dark = [&](int x, int y) { return qGray(look.pixel(x, y)) < 100; };
    // Walks count pixels from a start point and gives the dark ones as a whole percentage, rounded
    // down. The result does not depend on a line being dark at every pixel.
    auto darkShare = [&](QPoint from, QPoint step, int count) {
        int hits = 0;
        for (int i = 0; i < count; ++i) hits += dark(from.x() + step.x() * i, from.y() + step.y() * i);
        return hits * 100 / count;
    };
    // x is 128 and 256. The line runs from y 120 to 216, and 2 pixels are left out at each end,
    // which leaves 92 from y 122 on. More than 90 percent after rounding down means at least 84
    // dark ones.
    for (int x : {1920 / 15, 3840 / 15})
        EXPECT_GT(darkShare({x, 1800 / 15 + 2}, {0, 1}, (3240 - 1800) / 15 - 4), 90)
            << "vertical line at " << x;
    // y is 152 and 184. Of the 376 pixels from x 8 on, 372 are read, starting at 10.
    for (int y : {2280 / 15, 2760 / 15})
        EXPECT_GT(darkShare({120 / 15 + 2, y}, {1, 0}, (5760 - 120) / 15 - 4), 90)
            << "horizontal line at " << y;
}

} // namespace
