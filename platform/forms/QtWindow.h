// A Qt top-level widget seen as a window of the system: topmost, enabled, placed, system-modal.
#pragma once

#include "platform/interface/Window.h"

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace platform {

// A window's lengths between Qt's logical pixels and the device pixels the system's code counts in.
inline int DevicePixels(const QWidget& widget, int logical) {
    return qRound(logical * widget.devicePixelRatioF());
}
inline int LogicalPixels(const QWidget& widget, int device) {
    return qRound(device / widget.devicePixelRatioF());
}

class QtWindow final : public QObject, public Window {
public:
    explicit QtWindow(QWidget* widget);
    void MakeTopmost() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override;
    // In device pixels, as the screen's metrics are: Qt places a window in logical ones.
    int FrameLeft() const override { return DevicePixels(*widget_, widget_->frameGeometry().left()); }
    int FrameTop() const override { return DevicePixels(*widget_, widget_->frameGeometry().top()); }
    int FrameWidth() const override { return DevicePixels(*widget_, widget_->frameGeometry().width()); }
    int FrameHeight() const override { return DevicePixels(*widget_, widget_->frameGeometry().height()); }
    void MoveTo(int left, int top) override;
    bool IsNormalState() const override;

    // No other window takes input while this one is shown: it is modal and holds keyboard and pointer. It
    // stays above `above` (the saver's full-screen window), where a compositor shows it only then. Above a
    // window that bypasses the window manager it bypasses it too, and is placed on that window's screen.
    // Where no window manager draws its title (`titled` false), it draws it itself.
    void MakeSystemModal(QWidget* above = nullptr, bool titled = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Grab();
    void Restore();
    QPointer<QWidget> widget_;
    // The screen of the window it is kept above, where that is not the primary: positions are taken there.
    QPointer<QScreen> placedOn_;
    bool systemModal_ = false;
    bool forwarding_ = false;
};

// A disabled window takes no input and no command (its title bar's close button does nothing) and keeps
// its look, as a disabled window does on Windows; Qt's own disabled state would grey every control.
void SetWindowEnabled(QWidget* window, bool enabled);
bool WindowEnabled(const QWidget* window);

// `dialog` stays above `owner`, as a window owned by another does on Windows: the window manager learns
// whose it is. As there, it is destroyed with its owner.
void KeepAbove(QWidget* dialog, QWidget* owner);
// The dialogs kept above `owner` are kept above `heir` from now on, and no longer go with `owner`: for a
// window that goes while its dialog must stay.
void HandDialogsOver(QWidget* owner, QWidget* heir);

// `dialog` has no minimise button, and a window manager that iconifies it anyway (openbox draws the button
// on every window, and takes the owner with it) finds it back on the screen at once: its owner, disabled
// while it is open, would otherwise be gone with nothing left to bring either back.
void KeepFromMinimising(QWidget* dialog);

// Gives `window` the keyboard. QWidget::activateWindow does nothing for a dialog kept above an active
// owner: Qt counts it as active already.
void Activate(QWidget* window);

// F1 in `window` shows the help topic that `showTopic` names.
void OnHelpKey(QWidget* window, std::function<void()> showTopic);

// A dialog that closes gives its opener back: enabled, and with the focus.
void ReturnTo(QWidget* opener);
// Hides `dialog` (if shown) and gives its opener back.
void HideAndReturnTo(QWidget* dialog, QWidget* opener);

// A password box of at most `maxLength` bytes of ANSI text (PasswordValidator, AnsiText.h): it shows "*"
// for every character, whatever the desktop's style shows, and, as on Windows, an Alt+key (or a Super+key)
// types nothing into it.
void MakePasswordBox(QLineEdit* box, int maxLength);

} // namespace platform
