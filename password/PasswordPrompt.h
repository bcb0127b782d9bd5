// The password prompt: opened by protected input on the running saver, for one minute.
#pragma once

#include "platform/QtWindow.h"
#include "saver/SaverState.h"

#include <QDialog>
#include <QTimer>

#include <chrono>

namespace Ui {
class PasswordPrompt;
}

class PasswordPrompt final : public QDialog {
public:
    explicit PasswordPrompt(Saver& saver, std::chrono::milliseconds timeout = std::chrono::minutes(1));
    ~PasswordPrompt() override;

    // The load steps: topmost, cursor shown, saver disabled, system-modal, the minute started, centred.
    void Load();
    void Okay();
    void Cancel();
    void TimeUp();

    Ui::PasswordPrompt& ui() { return *ui_; }
    platform::QtWindow& window() { return window_; }

protected:
    void reject() override { Cancel(); } // Esc
    void closeEvent(QCloseEvent* event) override;

private:
    // Unload: the dialog goes, and its entry with it.
    void Unload();

    Saver& saver_;
    Ui::PasswordPrompt* ui_;
    platform::QtWindow window_{this};
    QTimer timer_;
    bool unloading_ = false;
};

// Loads the prompt, shows it modeless and gives it the focus.
void OpenPasswordPrompt(Saver& saver);
