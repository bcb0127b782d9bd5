/*
 * Runs the saver's full-screen Qt window: it paints the background and moving picture, and turns
 * Qt input, resizes and a 10 ms timer into calls on the handlers in events_. The picture holders
 * report changes, which become update() requests, and the painting happens later in paintEvent.
 * Cover windows on the other monitors share the saver's colour, paint handler and mouse handlers.
 * HoldKeys is called again after steps that can lose or delay the keyboard grab, such as showing,
 * enabling or a flag change.
 */
#include "platform/QtSaverWindow.h"

#include "platform/PictureDecoder.h"
#include "platform/QtPaint.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace platform {
namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

QtSaverWindow::QtSaverWindow(std::unique_ptr<MMControl> musicPlayer) : music_(std::move(musicPlayer)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Vemo's Screen Saver I"));
    // Qt no longer clears the window before a paint, so paintEvent has to fill every dirty pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    SetBackColor(0);
    main_.SetPicture(BuiltInPicture("pictures/face.bmp"));
    second_.SetPicture(BuiltInPicture("pictures/face-hurt.bmp"));
    // Both the old and the new place are marked, or a moving picture would leave its trail behind.
    main_.OnChange([this](const Rect& before) {
        update(ToQRect(before));
        update(ToQRect(main_.Bounds()));
    });
    pattern_.OnChange([this](const Rect&) { update(); });

    animationTimer_.setTimerType(Qt::PreciseTimer);
    animationTimer_.setInterval(10);
    connect(&animationTimer_, &QTimer::timeout, this, [this] { Tick(); });
    animationTimer_.start();
}

QtSaverWindow::~QtSaverWindow() = default;

void QtSaverWindow::Tick() {
    if (events_.animationTick) events_.animationTick();
}

void QtSaverWindow::ShowMaximized() {
    // Without a window manager a full-screen request alone leaves the window at its old size.
    if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->geometry());
    showFullScreen();
    // This may come too early for the grab to succeed; event() tries again once the window is
    // exposed or activated.
    HoldKeys();
    CoverOtherScreens();
}

void QtSaverWindow::CoverOtherScreens() {
    QScreen* primary = QGuiApplication::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == primary) continue;
        auto cover = std::make_unique<Cover>(this, screen->geometry());
        cover->show();
        covers_.push_back(std::move(cover));
    }
}

QtSaverWindow::Cover::Cover(QtSaverWindow* saver, const QRect& geometry)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), saver_(saver) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setGeometry(geometry);
}

void QtSaverWindow::Cover::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), saver_->palette().color(QPalette::Window));
    PainterDC dc(painter, event->rect());
    // The handler paints in the cover's own coordinates; the moving picture is not drawn here.
    if (saver_->events_.paint) saver_->events_.paint(&dc);
}

void QtSaverWindow::Cover::mousePressEvent(QMouseEvent*) {
    // A cover is a separate top-level window and stays enabled when the saver is disabled, so the
    // saver's state is checked here.
    if (saver_->isEnabled() && saver_->events_.mouseDown) saver_->events_.mouseDown();
}

void QtSaverWindow::Cover::mouseReleaseEvent(QMouseEvent*) {
    if (saver_->isEnabled() && saver_->events_.click) saver_->events_.click();
}

void QtSaverWindow::Cover::mouseMoveEvent(QMouseEvent* event) {
    if (!saver_->isEnabled() || !saver_->events_.mouseMove) return;
    // The handler gets saver coordinates: for a saver at x 0 and a cover at x 1920, local x 10
    // becomes 1930.
    const QPointF at = SaverPosition(event->position());
    saver_->events_.mouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
}

void QtSaverWindow::SetBackColor(std::uint32_t rgb) {
    QPalette p = palette();
    p.setColor(QPalette::Window, ColorFromRgb(rgb));
    setPalette(p);
    update();
    for (auto& cover : covers_) cover->update();
}

void QtSaverWindow::MakeTopmost() {
    if (windowFlags() & Qt::WindowStaysOnTopHint) return;
    // Changing a window flag hides a visible widget, so its state is read first and the window is
    // shown and the keyboard grabbed again afterwards.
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
}

void QtSaverWindow::HoldKeys() {
    // While disabled (a password prompt is open) the prompt holds the keys.
    if (!lock_.Switch() && isVisible() && isEnabled()) grabKeyboard();
}

void QtSaverWindow::HeldKeys::SetSwitch(bool released) {
    // Set before HoldKeys, which reads it through Switch() and would otherwise decline to grab.
    released_ = released;
    if (released)
        owner_->releaseKeyboard();
    else
        owner_->HoldKeys();
}

bool QtSaverWindow::event(QEvent* event) {
    // The keyboard can only be grabbed once the window is on screen.
    if (event->type() == QEvent::Expose || event->type() == QEvent::WindowActivate) HoldKeys();
    return QWidget::event(event);
}

void QtSaverWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    const QRect picture = ToQRect(main_.Bounds());
    const auto& image = main_.Image();
    // The sizes must match too: an image of 90 by 125 in bounds of 100 by 125 would leave a strip
    // 10 wide unpainted if the background were cut out there.
    const bool opaquePicture = image && !image->hasAlphaChannel() && image->size() == picture.size();
    // Only what the picture does not cover opaquely needs the background: small fills stay on this thread.
    const QRegion background = opaquePicture ? event->region().subtracted(picture) : event->region();
    for (const QRect& r : background) painter.fillRect(r, palette().color(QPalette::Window));
    PainterDC dc(painter, dirty);
    if (events_.paint) events_.paint(&dc);
    if (picture.intersects(dirty)) {
        if (!opaquePicture) painter.fillRect(picture, ColorFromRgb(main_.BackColor()));
        if (image) painter.drawImage(picture.topLeft(), *image);
    }
}

void QtSaverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (events_.resize) events_.resize();
}

bool QtSaverWindow::OverPicture(const QPointF& pos) const {
    // toPoint rounds: with the picture at left 0 and width 100, x 99.4 is inside, while 99.6
    // becomes 100 and is outside.
    return ToQRect(main_.Bounds()).contains(pos.toPoint());
}

void QtSaverWindow::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    pressedOnPicture_ = OverPicture(event->position());
    const auto& handler = pressedOnPicture_ ? events_.pictureMouseDown : events_.mouseDown;
    if (handler) handler();
}

void QtSaverWindow::mouseReleaseEvent(QMouseEvent* event) {
    // A click is a press and a release over the same element.
    if (!pressed_) return;
    pressed_ = false;
    // The release is tested against the picture's bounds at that moment, so a picture that moved
    // away in between yields no click.
    if (OverPicture(event->position()) != pressedOnPicture_) return;
    const auto& handler = pressedOnPicture_ ? events_.pictureClick : events_.click;
    if (handler) handler();
}

void QtSaverWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves over the picture have no handler.
    if (OverPicture(event->position())) return;
    if (events_.mouseMove)
        events_.mouseMove(static_cast<float>(event->position().x()),
                          static_cast<float>(event->position().y()));
}

void QtSaverWindow::keyPressEvent(QKeyEvent* event) {
    // The moving picture holds the focus, so keys reach its handlers.
    // The character comes as a message of its own: a window that the key-down disabled does not get it.
    if (events_.pictureKeyDown) events_.pictureKeyDown();
    // Keys such as Shift carry no text and raise only the key-down handler.
    if (!event->text().isEmpty() && isEnabled() && events_.pictureKeyPress) events_.pictureKeyPress();
}

void QtSaverWindow::closeEvent(QCloseEvent* event) {
    // The Close command has been taken off the system menu.
    if (!Menu().Has("&Close"))
        event->ignore();
    else
        event->accept();
}

} // namespace platform
