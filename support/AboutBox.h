// The About box: the program's name and nine lines about the system.
#pragma once

#include "platform/forms/QtWindow.h"
#include "support/HelpAccess.h"

#include <QDialog>
#include <QPointer>

#include <array>

class QLabel;

namespace Ui {
class AboutBox;
}

class AboutBox final : public QDialog {
public:
    // F1 shows its topic through `help`, the settings dialog's.
    AboutBox(QWidget* opener, HelpAccess help);
    ~AboutBox() override;
    // The push button: hidden, and kept loaded with its values.
    void Dismiss();
    QStringList Lines() const;
    Ui::AboutBox& ui() { return *ui_; }

protected:
    void reject() override { Dismiss(); } // Esc, as the button
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Fill();
    std::array<QLabel*, 9> InfoLabels() const;
    Ui::AboutBox* ui_;
    QPointer<QWidget> opener_;
    platform::QtWindow window_{this};
    bool loaded_ = false;
};

// Shows the About box over the settings dialog, which is disabled meanwhile.
void ShowAboutBox(QPointer<AboutBox>& box, QWidget* settings, const HelpAccess& help);
