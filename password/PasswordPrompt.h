// The password prompt: opened by protected input on the running saver, for one minute.
#pragma once

#include "platform/forms/QtWindow.h"
#include "platform/interface/SaverWindow.h"

#include <QDialog>
#include <QTimer>

#include <chrono>
#include <functional>

namespace Ui {
class PasswordPrompt;
}

class PasswordPrompt final : public QDialog {
public:
    // `resumeSaver` runs when the prompt gives the saver back its input (Cancel, the minute).
    PasswordPrompt(platform::SaverWindow& saverWindow, std::function<void()> resumeSaver,
                   std::chrono::milliseconds timeout = std::chrono::minutes(1));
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

    // Gives the saver window its input back, as Cancel and the minute do.
    void GiveBack();

    platform::SaverWindow& saverWindow_;
    std::function<void()> resumeSaver_;
    Ui::PasswordPrompt* ui_;
    platform::QtWindow window_{this};
    QTimer timer_;
    bool unloading_ = false;
};

// Loads the prompt, shows it modeless and gives it the focus.
void OpenPasswordPrompt(platform::SaverWindow& saverWindow, std::function<void()> resumeSaver);
