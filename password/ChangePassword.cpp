#include "password/ChangePassword.h"

#include "common/CenterForm.h"
#include "password/ChangePasswordDecision.h"
#include "password/PasswordStore.h"
#include "platform/forms/AnsiText.h"
#include "platform/interface/WindowsApi.h"
#include "store/SettingsStore.h"
#include "support/HelpAccess.h"
#include "ui_ChangePassword.h"

#include <QCloseEvent>

namespace {
constexpr unsigned long kHelpContext = 240;
} // namespace

ChangePasswordDialog::ChangePasswordDialog(QWidget* opener, HelpAccess help)
    // A fixed dialog with a title only: no minimise, maximise or window menu (a close button would bring the
    // window menu with it). The window manager's Close still works, as Cancel.
    : QDialog(nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint),
      ui_(new Ui::ChangePassword), opener_(opener) {
    ui_->setupUi(this);
    setFixedSize(size());
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(QStringLiteral(":/vemosss/pictures/face-hurt.bmp")));
    for (QLineEdit* box : {ui_->oldBox, ui_->newBox, ui_->reenterBox}) {
        platform::MakePasswordBox(box, static_cast<int>(kMaxPasswordLength));
    }
    connect(ui_->okayButton, &QPushButton::clicked, this, &ChangePasswordDialog::Okay);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &ChangePasswordDialog::Cancel);
    platform::KeepAbove(this, opener);
    platform::KeepFromMinimising(this);
    platform::OnHelpKey(this, [help = std::move(help)] { ShowHelpContext(help, kHelpContext); });
}

ChangePasswordDialog::~ChangePasswordDialog() {
    delete ui_;
}

void ChangePasswordDialog::Load() {
    if (opener_) move(opener_->frameGeometry().topLeft());
    if (ReadStoredPassword().empty()) {
        ui_->oldBox->setEnabled(false);
        ui_->oldLabel->setEnabled(false);
    }
    ui_->okayButton->setFocus();
}

void ChangePasswordDialog::Okay() {
    ui_->messageLine->setToolTip({});
    auto bytes = [](QLineEdit* box) { return platform::ToAnsi(box->text()); };
    const std::optional<std::string> oldEntry = bytes(ui_->oldBox), newEntry = bytes(ui_->newBox),
                                     reentry = bytes(ui_->reenterBox);
    switch (DecidePasswordChange(oldEntry, newEntry, reentry, ReadStoredPassword())) {
    case ChangePasswordOutcome::NotWindowsText:
        win::MessageBeep();
        ui_->messageLine->setText(
            QStringLiteral("A password can hold only the letters, digits and signs of Windows-1252."));
        for (QLineEdit* box : {ui_->newBox, ui_->reenterBox}) box->clear();
        return;
    case ChangePasswordOutcome::Mismatch:
        win::MessageBeep();
        ui_->messageLine->setText(QStringLiteral(
            "The last two text boxes do not contain the same value!!!  Re-enter passwords and try again."));
        for (QLineEdit* box : {ui_->oldBox, ui_->newBox, ui_->reenterBox}) box->clear();
        return;
    case ChangePasswordOutcome::WrongOld:
        win::MessageBeep();
        ui_->messageLine->setText(QStringLiteral("First password doesn't match old password!"));
        return;
    case ChangePasswordOutcome::Stored:
        if (platform::Status stored = StorePassword(EncodePassword(*newEntry)); !stored)
            return NotSaved(stored.reason());
        break;
    case ChangePasswordOutcome::StoredProtectionOff: {
        IniWriteBatch batch; // the password and its switch change together, or not at all
        const bool written = StorePassword(EncodePassword(*newEntry)) &&
                             WriteSetting(setting::kPWProtected, setting::kPWProtected.off) != 0;
        // A write that failed fails the commit too, whose reason then covers both.
        if (batch.Commit() == 0 || !written) return NotSaved(platform::Current().LastProfileWrite().reason());
        break;
    }
    }
    Close();
}

void ChangePasswordDialog::NotSaved(const std::string& why) {
    // The entries stay, so that Okay can try again once control.ini can be written. The line has room for
    // the message only: why it could not be written shows over it.
    win::MessageBeep();
    ui_->messageLine->setText(
        QStringLiteral("The password could not be saved!  The old password still applies."));
    ui_->messageLine->setToolTip(QString::fromStdString(why));
}

void ChangePasswordDialog::Cancel() {
    Close();
}

void ChangePasswordDialog::Close() {
    for (QLineEdit* box : {ui_->oldBox, ui_->newBox, ui_->reenterBox}) box->clear();
    close();
}

void ChangePasswordDialog::closeEvent(QCloseEvent* event) {
    // Every way out, the Close command too, gives the settings back; only Okay stores anything.
    platform::HideAndReturnTo(this, opener_);
    event->accept();
}

void ChangePasswordDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CenterForm(window_);
    QDialog::changeEvent(event);
}

void OpenChangePassword(QWidget* settings, const HelpAccess& help) {
    auto* dialog = new ChangePasswordDialog(settings, help);
    dialog->Load();
    dialog->show();
    platform::Activate(dialog);
}
