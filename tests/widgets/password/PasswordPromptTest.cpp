// The password prompt on Qt's offscreen platform, against the recording fake.
#include "password/PasswordPrompt.h"
#include "password/PasswordStore.h"
#include "platform/forms/AnsiText.h"
#include "saver/Input.h"
#include "tests/support/FakePlatform.h"
#include "ui_PasswordPrompt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTest>

namespace {

using namespace std::chrono_literals;

// Fixture with a saver whose window, pointer state and profile are ready for a prompt. The prompt
// is held by a QPointer because it deletes itself when it closes.
class Prompt : public testing::Test {
protected:
    // Protection and logging are on and a password is stored. The pointer values are all non-zero
    // and the cursor is hidden, so a later reset to zero or a cursor left visible can be told from
    // the start.
    void SetUp() override {
        f.sys.SetSetting("Keep Log", "True");
        f.sys.SetSetting("PWProtected", "1");
        // Appended and not assigned, since the settings written just above are in the same file.
        f.sys.files["control.ini"] += "[ScreenSaver]\r\nPassword=" + EncodePassword("Secret") + "\r\n";
        saver.state.MoveCount = 7;
        saver.state.LastX = 3;
        saver.state.LastY = 4;
        f.sys.cursorCount = -1;
    }
    // A prompt that ended the saver is still there: the process would have ended with it.
    void TearDown() override { delete prompt.data(); }
    // Load comes before show, in the order the steps are checked below. The default of one minute
    // is far longer than a test needs, so the timer stays out of the way unless a test passes a
    // shorter time.
    PasswordPrompt* Open(std::chrono::milliseconds timeout = 1min) {
        prompt = new PasswordPrompt(
            saver.window, [this] { ForgetPointerMoves(saver.state); }, timeout);
        prompt->Load();
        prompt->show();
        prompt->ui().passwordBox->setFocus();
        return prompt;
    }
    // Key presses carrying each character, as a keyboard of any layout sends them.
    void Type(const QString& text) {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(prompt->ui().passwordBox, &press);
        }
    }
    std::string Log() { return f.sys.appended["/fake/windows/VSS.LOG"]; }
    // The prompt deletes itself from the event loop: deletions that were asked for are done here.
    static void HandleDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The deletions have to run first, or the pointer would not be null yet. The rest checks that
    // the saver has its input back: window enabled, cursor hidden again, pointer history
    // forgotten.
    void ExpectClosedAndReset() {
        HandleDeletions();
        EXPECT_TRUE(prompt.isNull());
        EXPECT_TRUE(window.Enabled());
        EXPECT_LT(f.sys.cursorCount, 0);
        EXPECT_EQ(saver.state.MoveCount, 0);
        EXPECT_EQ(saver.state.LastX, 0);
        EXPECT_EQ(saver.state.LastY, 0);
    }

    fake::Installed f;
    fake::SaverWindow window{f.sys};
    Saver saver{window};
    QPointer<PasswordPrompt> prompt;
};

TEST_F(Prompt, LoadStepsInOrder) {
    Open();
    // The calls are compared as one sequence, so their order counts as well. The cursor count goes
    // from -1 to 0 and then 1, and MoveTo is in the filter although none is expected, which shows
    // that the pointer is not moved.
    EXPECT_EQ(
        f.sys.CallsStartingWith({"SetWindowPos", "ShowCursor", "SaverWindow", "SetSysModalWindow", "MoveTo"}),
        (std::vector<std::string>{"SetWindowPos(-1,0,0,0,0,3)", "ShowCursor(TRUE)=0", "ShowCursor(TRUE)=1",
                                  "SaverWindow.Enabled=0", "SetSysModalWindow"}));
    EXPECT_EQ(prompt->windowTitle(), "Okay, buddy, what's the magic word?  (You have 1 min.)");
    EXPECT_EQ(prompt->ui().passwordBox->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), '*');
    EXPECT_EQ(prompt->ui().passwordBox->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(prompt->ui().okayButton->isDefault());
    // Centred on the 640 x 480 screen of the fake.
    EXPECT_NEAR(prompt->frameGeometry().center().x(), 320, 4);
    EXPECT_NEAR(prompt->frameGeometry().center().y(), 240, 16);
    prompt->Cancel();
}

TEST_F(Prompt, WrongPasswordsBeepRetitleLogAndEmptyTheBox) {
    Open();
    // Return is pressed in the box, so the tries go through the default button or its key handling
    // and not through a direct call. Each refusal must leave an empty box, or the next entry would
    // be added to the last.
    for (int i = 0; i < 3; ++i) {
        Type("wrong");
        QTest::keyClick(prompt->ui().passwordBox, Qt::Key_Return);
        EXPECT_EQ(prompt->ui().passwordBox->text(), "");
    }
    EXPECT_EQ(prompt->windowTitle(), "Invalid Password!!!");
    EXPECT_EQ(f.sys.CallsStartingWith({"MessageBeep"}).size(), 3u);
    const std::string line = "03-07-2026 - 09:05:02 - Invalid Password Entered\r\n\r\n";
    EXPECT_EQ(Log(), line + line + line);
    EXPECT_FALSE(window.Enabled()) << "the prompt stays for another try";
    prompt->Cancel();
}

TEST_F(Prompt, TheRightPasswordInAnyCaseEndsTheSaver) {
    Open();
    Type("sEcReT");
    // The fake throws where the process would end. The prompt is therefore still there afterwards,
    // and TearDown deletes it.
    EXPECT_THROW(prompt->Okay(), fake::ProcessEnded);
    EXPECT_EQ(Log().find("Invalid"), std::string::npos);
}

TEST_F(Prompt, ProtectionWithoutAStoredPasswordTakesOnlyAnEmptyEntry) {
    // The whole file is replaced, which removes the password that SetUp stored and keeps
    // protection on.
    f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
    Open();
    Type("x");
    prompt->Okay();
    EXPECT_EQ(prompt->windowTitle(), "Invalid Password!!!");
    // The refusal emptied the box, so this second Okay is made with an empty entry, which matches
    // the missing password.
    EXPECT_THROW(prompt->Okay(), fake::ProcessEnded);
}

TEST_F(Prompt, EscapeCancelsAndGivesTheSaverItsInputBack) {
    Open();
    Type("half");
    QTest::keyClick(prompt->ui().passwordBox, Qt::Key_Escape);
    ExpectClosedAndReset();
    EXPECT_EQ(Log(), "");
}

TEST_F(Prompt, TheMinuteRunsOutEvenWhileTyping) {
    Open(60ms);
    Type("Sec");
    // Waiting runs the event loop, which lets the timer fire and the prompt delete itself. The 60
    // ms stand for the minute.
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.isNull(); })) << "the minute ran out";
    ExpectClosedAndReset();
    EXPECT_EQ(Log(), "03-07-2026 - 09:05:02 - Vemo's Screen Saver - Password timeout\r\n\r\n");
}

TEST_F(Prompt, TheTimerDoesNothingOnceTheSaverHasItsInputBack) {
    Open();
    // An enabled window is the sign that the saver already has its input back. TimeUp must then
    // leave everything alone: no log line, no closing, and a move count still at 7.
    window.SetEnabled(true);
    prompt->TimeUp();
    HandleDeletions();
    EXPECT_FALSE(prompt.isNull());
    EXPECT_EQ(saver.state.MoveCount, 7);
    EXPECT_EQ(Log(), "");
    prompt->Cancel();
}

// A character that Windows-1252 lacks shows as typed, and makes the entry no password: dropped, it would
// leave an entry of what is left ("ab" for "aЖb", nothing for "Ж").
TEST_F(Prompt, ACharacterWindows1252LacksShowsAndIsRefused) {
    struct Case {
        const char *stored, *typed;
    };
    // Each stored password is exactly what would be left of the entry with the foreign character
    // dropped. A prompt that dropped it would accept the entry, and the fake's exception would
    // fail the test.
    for (const Case& c : {Case{"ab", "aЖb"}, Case{"", "Ж"}, Case{"€ß", "€ßΩ"}}) {
        SCOPED_TRACE(c.typed);
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=" +
                                     EncodePassword(*platform::ToAnsi(QString::fromUtf8(c.stored))) + "\r\n";
        Open();
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(prompt->ui().passwordBox->text(), QString::fromUtf8(c.typed)) << "an asterisk a character";
        prompt->Okay();
        EXPECT_EQ(prompt->windowTitle(), "Invalid Password!!!");
        EXPECT_EQ(prompt->ui().passwordBox->text(), "");
        prompt->Cancel();
        HandleDeletions();
    }
}

// A password copied with its line's end (from a terminal, a file) pastes as the line: refused whole, it
// left the box as it was without a word. What stands after the cursor stays.
TEST_F(Prompt, APasteKeepsWhatComesBeforeItsFirstLineBreak) {
    struct Case {
        const char *before, *pasted;
    };
    // The last case pastes into a box that already holds "Se": only "cret" comes from the
    // clipboard, and "more" after the line break is left out.
    for (const Case& c : {Case{"", "Secret\n"}, Case{"", "Secret\r\n"}, Case{"", "Secret\nmore\n"},
                          Case{"Se", "cret\r\nmore"}}) {
        SCOPED_TRACE(c.pasted);
        Open();
        QLineEdit* box = prompt->ui().passwordBox;
        Type(QString::fromUtf8(c.before));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "Secret");
        prompt->Cancel();
        HandleDeletions();
    }
    Open();
    Type("Sret");
    // With the cursor after the S, the pasted "ec" goes between "S" and "ret" and gives "Secret".
    prompt->ui().passwordBox->setCursorPosition(1);
    QGuiApplication::clipboard()->setText("ec\n");
    QTest::keyClick(prompt->ui().passwordBox, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(prompt->ui().passwordBox->text(), "Secret") << "what stood after the cursor stays";
    QGuiApplication::clipboard()->clear();
    EXPECT_THROW(prompt->Okay(), fake::ProcessEnded);
}

TEST_F(Prompt, AtMost254CharactersCanBeTyped) {
    Open();
    // Of the 300 characters sent, the last 46 are not taken.
    Type(QString(300, 'x'));
    EXPECT_EQ(prompt->ui().passwordBox->text().size(), 254);
    prompt->Cancel();
}

TEST_F(Prompt, TheWindowsCloseCommandIsRefused) {
    Open();
    prompt->close();
    // Running the deletions makes the next check count: a prompt that had merely asked for its
    // deletion would be gone by then. Cancel still closes it at the end.
    HandleDeletions();
    EXPECT_FALSE(prompt.isNull());
    EXPECT_TRUE(prompt->isVisible());
    prompt->Cancel();
}

} // namespace
