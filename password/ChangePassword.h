// The Change Password dialog: the old password, the new one twice, stored in the shared encoding.
#pragma once

#include "platform/forms/QtWindow.h"
#include "support/HelpAccess.h"

#include <QDialog>
#include <QPointer>

#include <string>

namespace Ui {
class ChangePassword;
}

class ChangePasswordDialog final : public QDialog {
public:
    // F1 shows its topic through `help`, the settings dialog's.
    ChangePasswordDialog(QWidget* opener, HelpAccess help);
    ~ChangePasswordDialog() override;
    void Load();
    void Okay();
    void Cancel();
    Ui::ChangePassword& ui() { return *ui_; }

protected:
    void reject() override { Cancel(); }
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Close();
    // A new password that could not be written: say so, and stay open.
    void NotSaved(const std::string& why);
    Ui::ChangePassword* ui_;
    QPointer<QWidget> opener_;
    platform::QtWindow window_{this};
};

// Loads the dialog over the settings dialog and shows it.
void OpenChangePassword(QWidget* settings, const HelpAccess& help);
