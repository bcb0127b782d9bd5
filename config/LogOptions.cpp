/*
 * Lets the user name the event log's file, look at it and empty it. A name lives only in the edit
 * box until Okay has checked that the file can be written and has stored it; Browse fills the box,
 * and Cancel drops what is in it. ViewLog opens the path in the box, while ClearLog works on the
 * path that LogFilePath gives. The constructor reads no setting, so Load has to run before the
 * dialog is shown. Closing by a button, by Esc or from the title bar ends in closeEvent, which
 * returns to the opener.
 */
#include "config/LogOptions.h"

#include "common/CenterForm.h"
#include "platform/forms/AnsiText.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/StoredText.h"
#include "platform/interface/WindowsApi.h"
#include "store/EventLog.h"
#include "store/SettingsStore.h"
#include "support/HelpAccess.h"
#include "ui_LogOptions.h"

#include <QCloseEvent>

namespace {

constexpr unsigned long kHelpContext = 400;

} // namespace

LogOptionsDialog::LogOptionsDialog(QWidget* opener, HelpAccess help)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui_(new Ui::LogOptions), opener_(opener) {
    ui_->setupUi(this);
    setFixedSize(size());
    // Closing deletes the dialog, so whoever creates it with new must not delete it as well or use
    // a bare pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    chooser_.DialogTitle = QStringLiteral("What log file do you want to use?");
    chooser_.Filter = QStringLiteral("Log files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*.*)|*.*");
    chooser_.DefaultExt = QStringLiteral("log");
    // The box takes no line break, and no character that control.ini cannot hold: a Windows-1252 file lacks
    // most of Unicode. A longer name than a read gives back would send the log to another file.
    ui_->pathBox->setValidator(new platform::AnsiValidator(
        static_cast<int>(kLongestIniValue), ui_->pathBox, platform::Current().ProfileHoldsUnicode(kIniFile)));
    connect(ui_->okayButton, &QPushButton::clicked, this, &LogOptionsDialog::Okay);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &LogOptionsDialog::Cancel);
    connect(ui_->browseButton, &QPushButton::clicked, this, &LogOptionsDialog::Browse);
    connect(ui_->viewButton, &QPushButton::clicked, this, &LogOptionsDialog::ViewLog);
    connect(ui_->clearButton, &QPushButton::clicked, this, &LogOptionsDialog::ClearLog);
    platform::KeepAbove(this, opener);
    platform::KeepFromMinimising(this);
    // The parameter is moved into the handler here, so code added below this line must not use it.
    platform::OnHelpKey(this, [help = std::move(help)] { ShowHelpContext(help, kHelpContext); });
}

LogOptionsDialog::~LogOptionsDialog() {
    delete ui_;
}

void LogOptionsDialog::Load() {
    ui_->browseButton->resize(ui_->browseButton->width(), ui_->pathBox->height());
    platform::ShowStoredText(ui_->pathBox, LogFilePath());
    CenterForm(window_);
}

// Checks, stores and closes, in that order. A failure in either of the first two shows its reason
// and returns with the dialog still open, so the typed path can be corrected. An empty path skips
// the check and is stored as it is.
void LogOptionsDialog::Okay() {
    const std::string path = platform::StoredTextOf(ui_->pathBox);
    // A log that cannot be written would be skipped at every event without a word: say so now.
    if (platform::Status writable = path.empty() ? platform::Ok() : platform::Current().CanWriteFile(path);
        !writable) {
        Problem(QStringLiteral("The log file cannot be written there (%1). Choose another file.")
                    .arg(QString::fromStdString(writable.reason())));
        return;
    }
    if (!WriteSetting(setting::kLogFile, path)) {
        Problem(QStringLiteral("The log file's name could not be saved to %1 (%2).")
                    .arg(QString::fromStdString(WindowsDirWithSlash() + std::string(kIniFile)),
                         QString::fromStdString(platform::Current().LastProfileWrite().reason())));
        return;
    }
    Close();
}

void LogOptionsDialog::Cancel() {
    Close();
}

void LogOptionsDialog::Browse() {
    chooser_.FileName = ui_->pathBox->text();
    chooser_.Flags = platform::cdl::kOverwritePrompt | platform::cdl::kHideReadOnly;
    // Action 2 is the common dialog's save form: it can name a log that does not exist yet.
    chooser_.SetAction(2);
    // A cancelled chooser keeps the name it was given.
    if (chooser_.FileName.isEmpty()) return;
    // QLineEdit::setText does not consult the validator, so a name from the chooser needs this
    // check of its own before it goes into the box.
    if (auto why = platform::WhyUnstorable(
            chooser_.FileName, platform::Current().ProfileHoldsUnicode(kIniFile), kLongestIniValue)) {
        switch (*why) {
        case platform::Unstorable::LineBreak:
            Problem(QStringLiteral("The name of the file you chose has a line break in it, which control.ini "
                                   "cannot hold. Choose another file."));
            break;
        case platform::Unstorable::Character:
            Problem(QStringLiteral("The name \"%1\" has characters that control.ini cannot hold. Choose "
                                   "another file.")
                        .arg(chooser_.FileName));
            break;
        case platform::Unstorable::TooLong:
            Problem(QStringLiteral("The name \"%1\" is longer than the %2 characters that control.ini gives "
                                   "back. Choose a file with a shorter path.")
                        .arg(chooser_.FileName)
                        .arg(kLongestIniValue));
            break;
        }
        return;
    }
    ui_->pathBox->setText(chooser_.FileName);
}

void LogOptionsDialog::ViewLog() {
    // The path is one argument of an argument vector: no text in the box can run a command.
    if (platform::Status started =
            platform::Current().StartProgram("notepad.exe", {platform::StoredTextOf(ui_->pathBox)});
        !started)
        Problem(
            QStringLiteral("The log could not be shown: %1.").arg(QString::fromStdString(started.reason())));
}

void LogOptionsDialog::ClearLog() {
    if (platform::MsgBox(this, QStringLiteral("Are you sure you want to clear the log file?"),
                         QStringLiteral("Are you sure"), platform::MsgIcon::Question,
                         platform::MsgButtons::YesNo) != platform::kIdYes)
        return;
    const std::string file = LogFilePath();
    // The cleared log is left with one line break in it, not with zero bytes.
    if (platform::Status cleared = platform::Current().ReplaceFile(file, "\r\n"); !cleared)
        Problem(QStringLiteral("The log file %1 could not be cleared (%2); it was left as it was.")
                    .arg(platform::FromAnsi(file), QString::fromStdString(cleared.reason())));
}

void LogOptionsDialog::Problem(const QString& text) {
    win::MessageBeep();
    platform::MsgBox(this, text, QStringLiteral("Log options"), platform::MsgIcon::Exclamation,
                     platform::MsgButtons::Ok);
}

void LogOptionsDialog::Close() {
    close();
}

// The base class's handler is left out on purpose: it calls reject() on a visible dialog, and here
// reject() leads through Cancel back to Close(). The guarded pointer to the opener reads as null
// if that window has been destroyed.
void LogOptionsDialog::closeEvent(QCloseEvent* event) {
    platform::HideAndReturnTo(this, opener_);
    event->accept();
}
