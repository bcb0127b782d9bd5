/*
 * Asks for the password over the running saver and either ends the saver or gives it back its
 * input. Load takes the input away and starts the timer; Cancel and TimeUp undo that through
 * GiveBack and then close through Unload. A wrong entry leaves the prompt open with the timer
 * still running.
 */
#include "password/PasswordPrompt.h"

#include "common/CenterForm.h"
#include "common/ExitSaver.h"
#include "password/PasswordStore.h"
#include "platform/forms/AnsiText.h"
#include "platform/interface/WindowsApi.h"
#include "store/EventLog.h"
#include "ui_PasswordPrompt.h"

#include <QCloseEvent>

namespace {

// ShowCursor returns the new display count, and the cursor is hidden only below zero: from 1 it
// takes two calls, through 0 to -1.
void HideCursor() {
    while (win::ShowCursor(false) >= 0) {
    }
}

// Overwrites the plain entry's bytes before they are freed.
void Scrub(std::string& s) {
    // Through volatile, the writes stay even though nothing reads these bytes again.
    volatile char* p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

} // namespace

PasswordPrompt::PasswordPrompt(platform::SaverWindow& saverWindow, std::function<void()> resumeSaver,
                               std::chrono::milliseconds timeout)
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      saverWindow_(saverWindow), resumeSaver_(std::move(resumeSaver)), ui_(new Ui::PasswordPrompt) {
    ui_->setupUi(this);
    setFixedSize(size());
    setAttribute(Qt::WA_DeleteOnClose);
    platform::MakePasswordBox(ui_->passwordBox, static_cast<int>(kMaxPasswordLength));
    connect(ui_->okayButton, &QPushButton::clicked, this, &PasswordPrompt::Okay);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &PasswordPrompt::Cancel);
    timer_.setInterval(timeout);
    connect(&timer_, &QTimer::timeout, this, &PasswordPrompt::TimeUp);
}

PasswordPrompt::~PasswordPrompt() {
    ui_->passwordBox->clear();
    delete ui_;
}

void PasswordPrompt::Load() {
    // Refused only for no window, and the prompt is one.
    (void)win::SetWindowPos(&window_, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    // Counts up until the result is at least 1, however often the cursor was hidden before;
    // HideCursor reverses this.
    while (win::ShowCursor(true) <= 0) {
    }
    saverWindow_.SetEnabled(false);
    win::SetSysModalWindow(&window_);
    timer_.start();
    CenterForm(window_);
}

void PasswordPrompt::Okay() {
    std::optional<std::string> entry = platform::ToAnsi(ui_->passwordBox->text());
    const bool right = entry && MatchesStoredPassword(*entry);
    // Comes after the comparison, which still needs the plain bytes.
    if (entry) Scrub(*entry);
    if (right) ExitSaver(saverWindow_);
    win::MessageBeep();
    setWindowTitle(QStringLiteral("Invalid Password!!!"));
    LogIfKept("Invalid Password Entered");
    ui_->passwordBox->clear();
}

void PasswordPrompt::GiveBack() {
    saverWindow_.SetEnabled(true);
    HideCursor();
    if (resumeSaver_) resumeSaver_();
}

void PasswordPrompt::Cancel() {
    GiveBack();
    Unload();
}

void PasswordPrompt::TimeUp() {
    // A saver window that is enabled already has its input back, so there is nothing to return.
    if (saverWindow_.Enabled()) return;
    GiveBack();
    Unload();
    LogIfKept("Vemo's Screen Saver - Password timeout");
}

void PasswordPrompt::Unload() {
    timer_.stop();
    ui_->passwordBox->clear();
    // Must be set before close(), since closeEvent refuses to close without it.
    unloading_ = true;
    close();
}

void PasswordPrompt::closeEvent(QCloseEvent* event) {
    // The prompt has no Close command: only Cancel, the minute and the right password end it.
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

void OpenPasswordPrompt(platform::SaverWindow& saverWindow, std::function<void()> resumeSaver) {
    auto* prompt = new PasswordPrompt(saverWindow, std::move(resumeSaver));
    prompt->Load();
    prompt->show();
    prompt->activateWindow();
    prompt->ui().passwordBox->setFocus();
}
