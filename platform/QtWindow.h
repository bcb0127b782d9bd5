// A Qt top-level widget seen as a window of the system: topmost, enabled, placed, system-modal.
#pragma once

#include "platform/Window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace platform {

class QtWindow final : public QObject, public Window {
public:
    explicit QtWindow(QWidget* widget);
    void MakeTopmost() override;
    void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
    bool Enabled() const override { return widget_->isEnabled(); }
    int FrameLeft() const override { return widget_->frameGeometry().left(); }
    int FrameTop() const override { return widget_->frameGeometry().top(); }
    int FrameWidth() const override { return widget_->frameGeometry().width(); }
    int FrameHeight() const override { return widget_->frameGeometry().height(); }
    void MoveTo(int left, int top) override { widget_->move(left, top); }
    bool IsNormalState() const override;

    // No other window takes input while this one is shown: it is modal and holds keyboard and pointer.
    void MakeSystemModal();
    QWidget* Widget() const { return widget_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Grab();
    QPointer<QWidget> widget_;
    bool systemModal_ = false;
    bool forwarding_ = false;
};

// A dialog that closes gives its opener back: enabled, and with the focus.
void ReturnTo(QWidget* opener);
// Hides `dialog` (if shown) and gives its opener back.
void HideAndReturnTo(QWidget* dialog, QWidget* opener);

// A password box that shows "*" for every character, whatever the desktop's style shows.
void ShowAsterisks(QLineEdit* box);

} // namespace platform
