// The Log options dialog: where the event log goes, a look at it, and emptying it.
#pragma once

#include "platform/forms/CommonDialog.h"
#include "platform/forms/QtWindow.h"
#include "support/HelpAccess.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class LogOptions;
}

class LogOptionsDialog final : public QDialog {
public:
    // F1 shows its topic through `help`, the settings dialog's.
    LogOptionsDialog(QWidget* opener, HelpAccess help);
    ~LogOptionsDialog() override;
    void Load();
    void Okay();
    void Cancel();
    void Browse();
    void ViewLog();
    void ClearLog();
    Ui::LogOptions& ui() { return *ui_; }
    platform::CommonDialog& Chooser() { return chooser_; }

protected:
    void reject() override { Cancel(); }
    void closeEvent(QCloseEvent* event) override;

private:
    void Close();
    void Problem(const QString& text);
    Ui::LogOptions* ui_;
    QPointer<QWidget> opener_;
    platform::QtWindow window_{this};
    platform::CommonDialog chooser_{this};
};
