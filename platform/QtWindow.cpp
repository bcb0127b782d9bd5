#include "platform/QtWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QWindow>

namespace platform {
namespace {

class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QtWindow::QtWindow(QWidget* widget) : QObject(widget), widget_(widget) {
    widget->installEventFilter(this);
}

void QtWindow::MakeTopmost() {
    if (widget_->windowFlags() & Qt::WindowStaysOnTopHint) return;
    const bool shown = widget_->isVisible();
    widget_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) widget_->show();
}

bool QtWindow::IsNormalState() const {
    return !(widget_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void QtWindow::MakeSystemModal() {
    systemModal_ = true;
    const bool shown = widget_->isVisible();
    if (shown) widget_->hide();
    widget_->setWindowModality(Qt::ApplicationModal);
    if (shown) widget_->show();
    Grab();
}

void QtWindow::Grab() {
    if (!systemModal_ || !widget_->isVisible()) return;
    widget_->grabKeyboard();
    // The pointer is held by the window, not the widget: a widget grab would send every click to the
    // dialog itself, and its buttons would never see one.
    if (QWindow* window = widget_->windowHandle()) window->setMouseGrabEnabled(true);
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_) {
        // Grabs take effect only once the window is on screen, and end with it.
        if (event->type() == QEvent::Show || event->type() == QEvent::Expose ||
            event->type() == QEvent::WindowActivate)
            Grab();
        // A keyboard grab sends every key to the window itself: pass it on to the control with the focus,
        // from which it travels back up as usual (Enter and Esc reach the dialog's buttons that way).
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !forwarding_) {
            QWidget* focus = widget_->focusWidget();
            if (focus && focus != widget_) {
                forwarding_ = true;
                QCoreApplication::sendEvent(focus, event);
                forwarding_ = false;
                return true;
            }
        }
        if (event->type() == QEvent::Hide && systemModal_) {
            widget_->releaseKeyboard();
            if (QWindow* window = widget_->windowHandle()) window->setMouseGrabEnabled(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ReturnTo(QWidget* opener) {
    if (!opener) return;
    opener->setEnabled(true);
    opener->activateWindow();
    opener->setFocus();
}

void HideAndReturnTo(QWidget* dialog, QWidget* opener) {
    if (!dialog->isVisible()) return;
    dialog->hide();
    ReturnTo(opener);
}

void ShowAsterisks(QLineEdit* box) {
    static AsteriskStyle* style = new AsteriskStyle; // shared by every password box, lives with the program
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}

} // namespace platform
