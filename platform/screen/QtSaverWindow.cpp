#include "platform/screen/QtSaverWindow.h"

#include "platform/interface/Platform.h"
#include "platform/screen/InvisibleCursor.h"
#include "platform/screen/QtPaint.h"
#include "platform/screen/ScreenPlacement.h"
#include "platform/screen/ServerDrawing.h"

#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

QRect Scaled(const QRect& r, qreal factor) {
    return QRectF(r.x() * factor, r.y() * factor, r.width() * factor, r.height() * factor).toAlignedRect();
}

} // namespace

QtSaverWindow::QtSaverWindow(std::unique_ptr<MMControl> musicPlayer)
    : SaverWindowBase(std::move(musicPlayer)) {
    // Topmost from the start: a flag changed later makes Qt's X11 plug-in replace the shown window with a
    // new one, and the desktop and the pointer show between the two.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Through XWayland the compositor puts a window it manages on the output in focus, not the primary: one
    // that bypasses it is drawn where it is placed.
    if (OnXWayland()) setWindowFlag(Qt::X11BypassWindowManagerHint);
    setWindowTitle(QStringLiteral("Vemo's Screen Saver I"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (xcb_connection_t* connection = ServerDrawingConnection()) {
        // Painted on screen with no paint engine: Qt keeps no backing store for it and sends only the
        // exposed region, which the canvas repaints from its pixmaps.
        setAttribute(Qt::WA_PaintOnScreen);
        Result<std::unique_ptr<XcbCanvas>> canvas =
            XcbCanvas::Create(connection, static_cast<xcb_window_t>(winId()));
        if (canvas) {
            DrawOnServer(std::move(canvas).value());
        } else {
            // The toolkit's painter draws the same, at a higher cost.
            setAttribute(Qt::WA_PaintOnScreen, false);
            Current().ReportProblem("drawing the saver through the toolkit: " + canvas.reason());
        }
    }
    SetBackColor(0);
}

QtSaverWindow::~QtSaverWindow() = default;

QPaintEngine* QtSaverWindow::paintEngine() const {
    return canvas_ ? nullptr : QWidget::paintEngine();
}

QRect QtSaverWindow::ToLogical(const Rect& device) const {
    return Scaled(ToQRect(device), 1 / devicePixelRatioF());
}

void QtSaverWindow::PictureMoved(const Rect& before) {
    const Rect after = main_.Bounds();
    const bool samePicture = main_.Image().get() == shownImage_ && main_.BackColor() == shownBackColor_ &&
                             before.width == after.width && before.height == after.height;
    shownImage_ = main_.Image().get();
    shownBackColor_ = main_.BackColor();
    const int dx = after.left - before.left, dy = after.top - before.top;
    // The same picture a step away: the backing store moves what it shows (on the X server, where it keeps
    // a copy), and only what the picture uncovered is painted. In logical pixels only where they are the
    // device's.
    if (samePicture && devicePixelRatioF() == 1 && std::abs(dx) < after.width &&
        std::abs(dy) < after.height) {
        // Straight into the backing store and sent in this tick: through the widget's repaint machinery a
        // move costs twice as much, and a second pass of the event loop.
        const QRect both = ToQRect(before).united(ToQRect(after));
        QBackingStore* store = backingStore();
        if (store && windowHandle() && store->scroll(QRegion(both), dx, dy)) {
            const QRegion uncovered = QRegion(both).subtracted(ToQRect(after));
            store->beginPaint(uncovered);
            if (QPaintDevice* device = store->paintDevice()) {
                QPainter painter(device);
                PaintParts(painter, uncovered);
            }
            store->endPaint();
            store->flush(QRegion(both), windowHandle());
            return;
        }
    }
    update(ToLogical(before));
    update(ToLogical(after));
}

void QtSaverWindow::BackgroundChanged() {
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromRgb(backColor_));
    setPalette(p);
    update();
    for (auto& cover : covers_) cover->update();
}

void QtSaverWindow::ShowMaximized() {
    BlankFirstFrame(*this);
    ShowFullScreenOn(*this, QGuiApplication::primaryScreen());
    HoldKeys();
    FollowScreens();
}

void QtSaverWindow::BlankFirstFrame(QWidget& window) {
    // The load hides the pointer right after showing the window; until then an override cursor is missing.
    if (QGuiApplication::overrideCursor()) return;
    window.setCursor(InvisibleCursor());
    ownCursors_ = true;
}

void QtSaverWindow::HandCursorToCount() {
    if (!ownCursors_ || !QGuiApplication::overrideCursor()) return;
    ownCursors_ = false;
    unsetCursor();
    for (auto& cover : covers_) cover->unsetCursor();
    if (keyboardAnchor_) keyboardAnchor_->unsetCursor();
}

QWidget* QtSaverWindow::WindowWithFocus() {
    for (auto& cover : covers_)
        if (cover->isActiveWindow()) return cover.get();
    if (keyboardAnchor_ && keyboardAnchor_->isActiveWindow())
        return WindowOn(keyboardAnchor_->windowHandle() ? keyboardAnchor_->windowHandle()->screen()
                                                        : nullptr);
    // Through XWayland the compositor tells the program nothing when it gives the keyboard to a cover that
    // bypasses it: the cover shown last took it, unless the saver's own window has had it since.
    for (auto& cover : covers_)
        if (cover.get() == keyboardCover_) return cover.get();
    return this;
}

QWidget* QtSaverWindow::WindowOn(const QScreen* screen) {
    for (auto& cover : covers_)
        if (cover->Screen() == screen) return cover.get();
    return this;
}

QScreen* QtSaverWindow::OwnScreen() const {
    // Through XWayland the compositor, not the program, decides where the saver's window went.
    if (const QWindow* window = windowHandle(); window && window->screen()) return window->screen();
    return QGuiApplication::primaryScreen();
}

void QtSaverWindow::FollowScreens() {
    CoverOtherScreens();
    if (followingScreens_) return;
    followingScreens_ = true;
    if (OnXWayland()) {
        keyboardAnchor_ = std::make_unique<Cover>(this, OwnScreen(), Cover::Placed::ByCompositor);
        if (ownCursors_) BlankFirstFrame(*keyboardAnchor_);
        keyboardAnchor_->showFullScreen();
    }
    auto* app = qGuiApp;
    // A window that bypasses the window manager, or that no window manager looks after, is sized by nobody
    // else: it follows its screen's mode (a screen that grows would show the desktop beside it). The
    // animation keeps to the primary's.
    const auto followMode = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, [this, screen] {
            if (screen == OwnScreen() &&
                (windowFlags() & Qt::X11BypassWindowManagerHint || !WindowManagerRuns(*this)))
                ShowFullScreenOn(*this, screen);
            // The window may have been resized before the screen told its new size.
            if (screen == QGuiApplication::primaryScreen()) Resized();
            BringDialogIntoSight();
        });
    };
    for (QScreen* screen : QGuiApplication::screens()) followMode(screen);
    connect(app, &QGuiApplication::screenAdded, this, followMode);
    connect(app, &QGuiApplication::screenAdded, this, [this] {
        CoverOtherScreens();
        HidePointerAgain();
    });
    connect(app, &QGuiApplication::screenRemoved, this, [this](QScreen* going) {
        CoverOtherScreens();
        BringDialogIntoSight(going);
    });
    connect(app, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* primary) {
        // The saver's own window goes to the new primary screen; the old one is covered.
        ShowFullScreenOn(*this, primary);
        CoverOtherScreens();
        BringDialogIntoSight();
    });
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, [this] { CoverOtherScreens(); });
    // Through XWayland the compositor may give the keyboard to an output where the saver has only a cover
    // that it does not manage: no window of the program's then gets keys. A cover shown anew takes it back.
    if (OnXWayland())
        connect(app, &QGuiApplication::applicationStateChanged, this, [this] { TakeKeyboardBack(); });
}

void QtSaverWindow::BringDialogIntoSight(const QScreen* going) {
    QWidget* dialog = QApplication::activeModalWidget();
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!dialog || !dialog->isVisible() || !primary || primary == going) return;
    const QRect frame = dialog->frameGeometry();
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != going && screen->geometry().contains(frame)) return;
    dialog->move(primary->geometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void QtSaverWindow::TakeKeyboardBack() {
    // While a prompt is open it is the window on top; a cover shown anew would cover it.
    if (QGuiApplication::applicationState() != Qt::ApplicationInactive || !isVisible() || !isEnabled() ||
        lock_.Switch() || !OnXWayland())
        return;
    for (auto& cover : covers_) {
        cover->hide();
        cover->show();
        keyboardCover_ = cover.get();
    }
}

void QtSaverWindow::CoverOtherScreens() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* own = OwnScreen();
    // A cover whose screen went, or whose screen the saver's own window now fills, goes.
    std::erase_if(covers_, [&](const std::unique_ptr<Cover>& cover) {
        const bool goes = !cover->Screen() || cover->Screen() == own || !screens.contains(cover->Screen());
        // The password prompt opened above the cover that had the keyboard outlives it.
        if (goes) HandDialogsOver(cover.get(), this);
        return goes;
    });
    bool made = false;
    for (QScreen* screen : screens) {
        if (screen == own) continue;
        if (std::any_of(covers_.begin(), covers_.end(), [&](const auto& c) { return c->Screen() == screen; }))
            continue;
        auto cover = std::make_unique<Cover>(this, screen);
        if (ownCursors_) BlankFirstFrame(*cover);
        ShowFullScreenOn(*cover, screen);
        covers_.push_back(std::move(cover));
        made = true;
    }
    // A cover shown while the password prompt is open (the primary moved to another screen, over the
    // prompt) is mapped above it where no window manager keeps the prompt on top.
    if (made)
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->raise();
}

QtSaverWindow::Cover::Cover(QtSaverWindow* saver, QScreen* screen, Placed placed)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), saver_(saver),
      screen_(placed == Placed::ByProgram ? screen : nullptr), managed_(placed == Placed::ByCompositor) {
    // Through XWayland a managed window goes where the compositor puts it, which is not this screen: a
    // window that bypasses it is drawn where it is placed.
    if (placed == Placed::ByProgram && OnXWayland()) setWindowFlag(Qt::X11BypassWindowManagerHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A screen that changes its size or place takes its cover with it.
    connect(screen, &QScreen::geometryChanged, this, [this] {
        if (screen_) ShowFullScreenOn(*this, screen_);
    });
}

void QtSaverWindow::Cover::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const qreal scale = devicePixelRatioF();
    painter.scale(1 / scale, 1 / scale);
    for (const QRect& r : event->region()) {
        const QRect dirty = Scaled(r, scale);
        painter.setClipRect(dirty);
        PaintBackground(painter, dirty, saver_->backColor_, saver_->background_);
    }
}

bool QtSaverWindow::Cover::PassedToSaver(QSinglePointEvent* event) {
    // The managed cover may lie under the saver's own window, and the compositor gives the pointer there to
    // the managed window: the saver's window tells the picture from the background.
    if (!managed_ || !saver_->isEnabled()) return false;
    const QPointF at = saver_->mapFromGlobal(event->globalPosition());
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent mapped(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                           wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted());
        saver_->wheelEvent(&mapped);
        return true;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    QMouseEvent mapped(mouse->type(), at, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                       mouse->modifiers());
    if (mouse->type() == QEvent::MouseButtonPress) saver_->mousePressEvent(&mapped);
    if (mouse->type() == QEvent::MouseButtonRelease) saver_->mouseReleaseEvent(&mapped);
    if (mouse->type() == QEvent::MouseMove) saver_->mouseMoveEvent(&mapped);
    return true;
}

void QtSaverWindow::Cover::mousePressEvent(QMouseEvent* event) {
    if (PassedToSaver(event)) return;
    if (saver_->isEnabled() && saver_->events_.mouseDown) saver_->events_.mouseDown();
}

void QtSaverWindow::Cover::mouseReleaseEvent(QMouseEvent* event) {
    if (PassedToSaver(event)) return;
    if (saver_->isEnabled() && saver_->events_.click) saver_->events_.click();
}

void QtSaverWindow::Cover::mouseMoveEvent(QMouseEvent* event) {
    if (PassedToSaver(event) || !saver_->isEnabled() || !saver_->events_.mouseMove) return;
    const QPointF at = SaverPosition(event->position());
    saver_->events_.mouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void QtSaverWindow::Cover::wheelEvent(QWheelEvent* event) {
    if (PassedToSaver(event)) return;
    if (saver_->isEnabled() && saver_->events_.mouseDown) saver_->events_.mouseDown();
}

void QtSaverWindow::Cover::keyPressEvent(QKeyEvent* event) {
    // On Wayland a cover can have the keyboard focus: its output was chosen. Keys there are keys on the
    // saver, unless a prompt holds them.
    if (saver_->isEnabled()) saver_->keyPressEvent(event);
}

void QtSaverWindow::Cover::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && screen_)
        QTimer::singleShot(0, this, [this] {
            if (screen_) ShowFullScreenOn(*this, screen_);
        });
}

void QtSaverWindow::MakeTopmost() {
    // Made so from the start.
    if (windowFlags() & Qt::WindowStaysOnTopHint) return;
    bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) {
        showFullScreen();
        HoldKeys();
    }
}

void QtSaverWindow::SetEnabled(bool enabled) {
    setEnabled(enabled);
    HoldKeys();
    // A prompt that closed may have left the keyboard nowhere of the program's.
    if (enabled) TakeKeyboardBack();
}

void QtSaverWindow::HoldKeys() {
    // While disabled (a password prompt is open) the prompt holds the keys.
    if (!lock_.Switch() && isVisible() && isEnabled()) grabKeyboard();
}

void QtSaverWindow::HeldKeys::SetSwitch(bool released) {
    released_ = released;
    if (released)
        owner_->releaseKeyboard();
    else
        owner_->HoldKeys();
}

bool QtSaverWindow::event(QEvent* event) {
    // The keyboard can only be grabbed once the window is on screen.
    if (event->type() == QEvent::WindowActivate) keyboardCover_ = nullptr;
    if (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate) {
        HoldKeys();
        KeepCursorHidden();
    }
    HandCursorToCount();
    // Qt's X11 plug-in makes a new native window when the flags change (topmost) without telling the widget:
    // draw on whichever its window has now.
    if (canvas_ && windowHandle()) canvas_->SetWindow(static_cast<xcb_window_t>(windowHandle()->winId()));
    return QWidget::event(event);
}

void QtSaverWindow::KeepCursorHidden() {
    // A flag change (topmost) makes the native window anew, and a new one starts with the default cursor.
    if (const QCursor* current = QGuiApplication::overrideCursor()) {
        const QCursor blank = *current;
        QGuiApplication::changeOverrideCursor(blank);
    }
}

void QtSaverWindow::paintEvent(QPaintEvent* event) {
    const qreal scale = devicePixelRatioF();
    if (canvas_) {
        for (const QRect& r : event->region()) {
            const QRect d = Scaled(r, scale);
            canvas_->Repaint(Rect{d.x(), d.y(), d.width(), d.height()}, main_, background_);
        }
        CheckCanvas();
        return;
    }
    QPainter painter(this);
    painter.scale(1 / scale, 1 / scale);
    QRegion region;
    for (const QRect& r : event->region()) region += Scaled(r, scale);
    PaintParts(painter, region);
}

void QtSaverWindow::PaintParts(QPainter& painter, const QRegion& region) {
    const QRect picture = ToQRect(main_.Bounds());
    const auto& image = main_.Image();
    const bool opaquePicture = image && !image->hasAlphaChannel() && image->size() == picture.size();
    // Rectangle by rectangle, each the painter's clip: Qt then copies pictures straight, where a clip of
    // several rectangles sends them through its thread pool.
    for (const QRect& dirty : region) {
        painter.setClipRect(dirty);
        // Only what the picture does not cover opaquely needs the background.
        for (const QRect& part : opaquePicture ? QRegion(dirty).subtracted(picture) : QRegion(dirty))
            PaintBackground(painter, part, backColor_, background_);
        if (!dirty.intersects(picture)) continue;
        if (!opaquePicture) painter.fillRect(picture & dirty, ColorFromRgb(main_.BackColor()));
        if (image) painter.drawImage(picture.topLeft(), *image);
    }
}

void QtSaverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Resized();
}

void QtSaverWindow::CanvasFailed() {
    // Qt's own connection may still work: its backing store takes over.
    canvas_.reset();
    setAttribute(Qt::WA_PaintOnScreen, false);
    platform::Current().ReportProblem("drawing the saver through the toolkit from here on");
    update();
    for (auto& cover : covers_) cover->update();
}

bool QtSaverWindow::OverPicture(const QPointF& devicePos) const {
    return ToQRect(main_.Bounds()).contains(devicePos.toPoint());
}

QPointF QtSaverWindow::DevicePosition(const QSinglePointEvent* event) const {
    return event->position() * devicePixelRatioF();
}

void QtSaverWindow::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    pressedOnPicture_ = OverPicture(DevicePosition(event));
    const auto& handler = pressedOnPicture_ ? events_.pictureMouseDown : events_.mouseDown;
    if (handler) handler();
}

void QtSaverWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release over the same element.
    if (!pressed_) return;
    pressed_ = false;
    if (OverPicture(DevicePosition(event)) != pressedOnPicture_) return;
    const auto& handler = pressedOnPicture_ ? events_.pictureClick : events_.click;
    if (handler) handler();
}

void QtSaverWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the picture have no handler.
    if (OverPicture(DevicePosition(event))) return;
    const QPointF at = DevicePosition(event);
    if (events_.mouseMove) events_.mouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void QtSaverWindow::wheelEvent(QWheelEvent* event) {
    // The wheel is a pair of buttons on X11: a turn is a button pressed.
    const auto& handler = OverPicture(DevicePosition(event)) ? events_.pictureMouseDown : events_.mouseDown;
    if (handler) handler();
}

void QtSaverWindow::keyPressEvent(QKeyEvent* event) {
    // The moving picture holds the focus, so keys reach its handlers.
    // The character comes as a message of its own: a window that the key-down disabled does not get it.
    if (events_.pictureKeyDown) events_.pictureKeyDown();
    if (!event->text().isEmpty() && isEnabled() && events_.pictureKeyPress) events_.pictureKeyPress();
}

void QtSaverWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Nothing but the saver's own ending uncovers the screen: a window manager's request to iconify it
    // (from another program) is undone.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && isVisible())
        QTimer::singleShot(0, this, [this] {
            ShowFullScreenOn(*this, OwnScreen());
            HoldKeys();
        });
}

void QtSaverWindow::closeEvent(QCloseEvent* event) {
    // The Close command has been taken off the system menu.
    if (!Menu().Has("&Close"))
        event->ignore();
    else
        event->accept();
}

} // namespace platform
