#include "platform/forms/QtWindow.h"

#include "platform/forms/AnsiText.h"
#include "platform/forms/DrawnTitle.h"
#include "platform/process/CoreFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QShortcut>
#include <QTimer>
#include <QVariant>
#include <QWindow>

#include <memory>

namespace platform {
namespace {

// One `T` for the whole application, known by `name`, made on first use and owned by the application
// object: it goes when the application goes, and a new application gets a new one.
template <class T> T* ApplicationWide(const char* name) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return nullptr;
    const QString key = QString::fromLatin1(name);
    if (QObject* made = app->findChild<QObject*>(key, Qt::FindDirectChildrenOnly))
        return static_cast<T*>(made);
    T* made = new T;
    made->setObjectName(key);
    made->setParent(app);
    return made;
}

class AsteriskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A Windows password box takes no Alt+key as text: the key goes to the window's menu, or nowhere. Ctrl+Alt
// (AltGr on Windows) and AltGr here still type their characters. Super+key is the desktop's shortcut (the
// prompt holds the keyboard, so none runs): it types nothing either.
class NoShortcutText final : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held = key->modifiers();
        if (key->text().isEmpty()) return false;
        return ((held & Qt::AltModifier) && !(held & Qt::ControlModifier)) || (held & Qt::MetaModifier);
    }
};

constexpr const char* kDisabled = "vemosssWindowDisabled";

// Swallows the input of disabled windows before any of their widgets sees it.
class DisabledWindowFilter final : public QObject {
public:
    static void Install() {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return;
        app->installEventFilter(ApplicationWide<DisabledWindowFilter>(kName));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && watched->isWidgetType())
            PassActivationOn(static_cast<QWidget*>(watched));
        if (!IsInput(event->type()) || !watched->isWidgetType()) return false;
        const QWidget* window = static_cast<QWidget*>(watched)->window();
        if (!window || window->property(kDisabled).toBool() == false) return false;
        if (event->type() == QEvent::Close) {
            event->ignore(); // a refused close: the window stays
            return true;
        }
        // Claiming a key for the widget keeps it from the window's shortcuts; the key itself is dropped.
        if (event->type() == QEvent::ShortcutOverride) event->accept();
        return true;
    }

private:
    static constexpr const char* kName = "vemosssDisabledWindowFilter";
    // A disabled window that is activated (clicked, say) hands the activation to the window it waits for,
    // as Windows does with an owner whose owned dialog is open.
    static void PassActivationOn(QWidget* window) {
        if (!window->isWindow() || !window->property(kDisabled).toBool() || !window->windowHandle()) return;
        for (QWidget* other : QApplication::topLevelWidgets())
            if (other->isVisible() && other->windowHandle() &&
                other->windowHandle()->transientParent() == window->windowHandle()) {
                QTimer::singleShot(0, other, [other] { Activate(other); });
                return;
            }
    }
    static bool IsInput(QEvent::Type type) {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::Enter:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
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

void QtWindow::MoveTo(int left, int top) {
    QPoint at(LogicalPixels(*widget_, left), LogicalPixels(*widget_, top));
    // The caller counts from the primary screen's top left, as Windows does; the desktop may hold another
    // output left of or above the primary.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) at += primary->geometry().topLeft();
    // Placed on another output as it would be on the primary, whose metrics the caller counted in: the same
    // offset from that output's centre.
    if (placedOn_ && primary && placedOn_ != primary)
        at += placedOn_->geometry().center() - primary->geometry().center();
    widget_->move(at);
}

void QtWindow::SetEnabled(bool enabled) {
    SetWindowEnabled(widget_, enabled);
}

bool QtWindow::Enabled() const {
    return WindowEnabled(widget_);
}

bool QtWindow::IsNormalState() const {
    return !(widget_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

void QtWindow::MakeSystemModal(QWidget* above, bool titled) {
    systemModal_ = true;
    const bool shown = widget_->isVisible();
    if (shown) widget_->hide();
    // Where a program can grab the keyboard (X11), the grab sends every key here. A Wayland compositor lets
    // it neither grab nor focus its own window: keys that reach its other windows are passed on here, which
    // Qt's modality would drop instead.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QCoreApplication::instance()->installEventFilter(this);
    else
        widget_->setWindowModality(Qt::ApplicationModal);
    // Through XWayland a window the compositor manages goes to the output in focus, under the program's
    // covers there, which bypass it: one that bypasses it too is drawn where it is placed, over them, and
    // gets the keyboard when it shows.
    if (above && (above->window()->windowFlags() & Qt::X11BypassWindowManagerHint)) {
        widget_->setWindowFlag(Qt::X11BypassWindowManagerHint);
        // No window manager draws its title, which speaks to the user.
        DrawTitleInside(widget_);
        if (QScreen* screen = above->window()->screen()) {
            widget_->setScreen(screen);
            if (screen != QGuiApplication::primaryScreen()) placedOn_ = screen;
        }
    }
    // The title speaks to the user ("Invalid Password!!!"): without a window manager nobody else shows it.
    if (!titled) DrawTitleInside(widget_);
    if (above) KeepAbove(widget_, above);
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

void QtWindow::Restore() {
    if (!widget_ || !widget_->isVisible() || !(widget_->windowState() & Qt::WindowMinimized)) return;
    widget_->setWindowState(widget_->windowState() & ~Qt::WindowMinimized);
    widget_->show();
    widget_->raise();
    Activate(widget_);
    Grab();
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != widget_ && systemModal_ && widget_ && widget_->isVisible() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() != widget_) {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride) {
            event->accept(); // no shortcut of another window runs
            return true;
        }
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const std::unique_ptr<QKeyEvent> copy(static_cast<QKeyEvent*>(event)->clone());
            QWidget* focus = widget_->focusWidget();
            QCoreApplication::sendEvent(focus ? focus : widget_.data(), copy.get());
            return true;
        }
    }
    if (watched == widget_) {
        // Grabs take effect only once the window is on screen, and end with it.
        if (event->type() == QEvent::Show || event->type() == QEvent::Expose ||
            event->type() == QEvent::WindowActivate)
            Grab();
        // A keyboard grab sends every key to the window itself: pass it on to the control with the focus,
        // from which it travels back up as usual (Enter and Esc reach the dialog's buttons that way).
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && !forwarding_) {
            // A menu open over the window (a text box's own) takes the keys while it is open, as it would
            // without the grab: Esc closes the menu alone, and Enter chooses in it.
            QWidget* focus = QApplication::activePopupWidget();
            if (!focus || focus->window() == widget_) focus = widget_->focusWidget();
            if (focus && focus != widget_) {
                forwarding_ = true;
                QCoreApplication::sendEvent(focus, event);
                forwarding_ = false;
                return true;
            }
        }
        // A window manager may iconify any window when asked (by another program); a system-modal one is the
        // only way on, so it comes back at once.
        if (event->type() == QEvent::WindowStateChange && systemModal_ &&
            (widget_->windowState() & Qt::WindowMinimized))
            QTimer::singleShot(0, this, [this] { Restore(); });
        if (event->type() == QEvent::Hide && systemModal_) {
            widget_->releaseKeyboard();
            if (QWindow* window = widget_->windowHandle()) window->setMouseGrabEnabled(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

void SetWindowEnabled(QWidget* window, bool enabled) {
    DisabledWindowFilter::Install();
    window->setProperty(kDisabled, !enabled);
}

bool WindowEnabled(const QWidget* window) {
    return !window->property(kDisabled).toBool();
}

void KeepAbove(QWidget* dialog, QWidget* owner) {
    if (!owner) return;
    dialog->winId();
    owner->window()->winId();
    dialog->windowHandle()->setTransientParent(owner->window()->windowHandle());
    // And, as an owned window on Windows, it is destroyed with its owner.
    QObject::connect(owner->window(), &QObject::destroyed, dialog, [dialog] { delete dialog; });
}

void HandDialogsOver(QWidget* owner, QWidget* heir) {
    const QWindow* handle = owner->window()->windowHandle();
    if (!handle || !heir) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        const QWindow* window = top->windowHandle();
        if (top == owner->window() || !window || window->transientParent() != handle) continue;
        QObject::disconnect(owner->window(), &QObject::destroyed, top, nullptr);
        KeepAbove(top, heir);
    }
}

void KeepFromMinimising(QWidget* dialog) {
    class Unminimise final : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* window = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::WindowStateChange && (window->windowState() & Qt::WindowMinimized))
                QTimer::singleShot(0, this, [window = QPointer<QWidget>(window)] {
                    if (!window || !window->isVisible() || !(window->windowState() & Qt::WindowMinimized))
                        return;
                    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    window->show();
                    window->raise();
                    Activate(window);
                });
            return QObject::eventFilter(watched, event);
        }
    };
    dialog->installEventFilter(new Unminimise(dialog));
}

void Activate(QWidget* window) {
    window->winId();
    window->windowHandle()->requestActivate();
}

void OnHelpKey(QWidget* window, std::function<void()> showTopic) {
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), window);
    QObject::connect(f1, &QShortcut::activated, window, std::move(showTopic));
}

void ReturnTo(QWidget* opener) {
    if (!opener) return;
    SetWindowEnabled(opener, true);
    opener->activateWindow();
    opener->setFocus();
}

void HideAndReturnTo(QWidget* dialog, QWidget* opener) {
    if (!dialog->isVisible()) return;
    dialog->hide();
    ReturnTo(opener);
}

void MakePasswordBox(QLineEdit* box, int maxLength) {
    // A password typed here may stay in the program's memory after the box is gone: a crash from now on
    // leaves no core file that holds it.
    KeepOutOfCoreFiles();
    box->setStyle(ApplicationWide<AsteriskStyle>("vemosssAsteriskStyle"));
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(maxLength);
    box->setValidator(new PasswordValidator(maxLength, box));
    box->installEventFilter(ApplicationWide<NoShortcutText>("vemosssNoShortcutText"));
}

} // namespace platform
