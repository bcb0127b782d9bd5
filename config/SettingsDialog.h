// The settings dialog: every option of control.ini, shown modeless when the program starts with /c.
#pragma once

#include "config/SettingsOptions.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/QtWindow.h"
#include "platform/forms/SSCheck.h"
#include "platform/forms/SSOption.h"
#include "store/SettingKeys.h"
#include "support/AboutBox.h"
#include "support/HelpAccess.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Ui {
class SettingsDialog;
}
class QMenu;

class SettingsDialog final : public QMainWindow {
public:
    SettingsDialog();
    ~SettingsDialog() override;

    // Fills every control from control.ini; the click and change handling runs as it would for the user.
    void Open();
    // Writes every option; false when a range check failed (or, here, a write failed).
    bool SaveOptions();
    void LeaveThroughOk();
    // Cancel button and Close command: closes the help window first, which the Exit command (`closeHelp`
    // false) does not.
    // False when the dialog stays: a speed out of range, Cancel to the save question, or a failed save.
    bool LeaveThroughCancel(bool closeHelp = true);
    void LeaveThroughExit();
    void SaveOptionsCommand();

    bool OptionsChanged = false;
    double SpeedValue() const;
    double SecondsValue() const;
    std::uint32_t SwatchColour() const { return swatchBack_; }
    std::uint32_t SwatchTextColour() const { return swatchFore_; }

    Ui::SettingsDialog& ui() { return *ui_; }
    platform::CommonDialog& Chooser() { return chooser_; }
    platform::QtWindow& window() { return window_; }
    // Help on behalf of this dialog, initialised when it opens; the dialogs it opens take a copy.
    const HelpAccess& Help() const { return help_; }
    AboutBox* About() const { return about_; }
    // How the program ends once the dialog is left; tests replace it.
    std::function<void()> endProgram;
    // Shows the Change Password dialog over this one, which is disabled meanwhile.
    std::function<void(QWidget* settings, const HelpAccess& help)> openChangePassword;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    platform::SSOption* MethodOption(MethodChoice method) const;
    platform::SSOption* MusicOption(MusicChoice music) const;
    MusicChoice SelectedMusic() const;
    OptionsEdited Edited() const;
    void RangeMessage();
    void SetSwatch(std::uint32_t back, std::uint32_t fore, const QString& caption);
    void ChooseFile(QLabel* target, const QString& title, const QString& filter, const QString& nothing);
    bool Storable(const QString& file);
    void DefaultsClick();
    void IgnoreClick(platform::SSCheck* clicked);
    void NumberChanged(QLineEdit* box, SettingRange range);
    void Spin(QLineEdit* box, int step);
    void UpdateMusicButton();
    void Paint3D();
    static bool PointerOverChild(QWidget* control, QEvent* event);
    void End();

    // The swatch with no colour chosen: white text on black, as RGB values.
    static constexpr std::uint32_t kBlack = 0;
    static constexpr std::uint32_t kWhite = 0xFFFFFF;

    Ui::SettingsDialog* ui_;
    platform::QtWindow window_{this};
    platform::CommonDialog chooser_{this};
    QMenu* helpMenu_ = nullptr;
    std::uint32_t swatchBack_ = kBlack;
    std::uint32_t swatchFore_ = kWhite;
    std::map<QWidget*, QString> status_;
    std::vector<std::uint32_t> lineColours_;
    bool leaving_ = false;
    bool drawing3D_ = false; // Draw3DControls is under way
    HelpAccess help_;
    QPointer<AboutBox> about_;
};

// Opens the dialog, which its caller owns; `openChangePassword` is what its Change Password button opens.
std::unique_ptr<SettingsDialog>
ShowSettingsDialog(std::function<void(QWidget* settings, const HelpAccess& help)> openChangePassword);
