// The saver window on Qt: a frameless full-screen widget. On X11 its pictures are drawn on the server; Qt's
// backing store never paints it. Elsewhere it paints through QPainter. Its coordinates are device pixels.
#pragma once

#include "platform/forms/QtWindow.h"
#include "platform/screen/SaverWindowBase.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QPainter;
class QRegion;
class QScreen;
class QSinglePointEvent;

namespace platform {

class QtSaverWindow final : public QWidget, public SaverWindowBase {
public:
    QtSaverWindow(std::unique_ptr<MMControl> musicPlayer);
    ~QtSaverWindow() override;

    void ShowMaximized() override;
    int OuterWidth() const override { return DevicePixels(*this, frameGeometry().width()); }
    int OuterHeight() const override { return DevicePixels(*this, frameGeometry().height()); }
    SystemKeyLock& KeyLock() override { return lock_; }
    QPaintEngine* paintEngine() const override;

    // This window, or the cover of another screen that has the keyboard now.
    QWidget* WindowWithFocus();

    void MakeTopmost() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return isEnabled(); }
    int FrameLeft() const override { return DevicePixels(*this, frameGeometry().left()); }
    int FrameTop() const override { return DevicePixels(*this, frameGeometry().top()); }
    int FrameWidth() const override { return DevicePixels(*this, frameGeometry().width()); }
    int FrameHeight() const override { return DevicePixels(*this, frameGeometry().height()); }
    void MoveTo(int left, int top) override { move(LogicalPixels(*this, left), LogicalPixels(*this, top)); }
    bool IsNormalState() const override {
        return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

protected:
    void PictureMoved(const Rect& before) override;
    void BackgroundChanged() override;
    void CanvasFailed() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A window of the saver's background on each other monitor, X screen or output: nothing there stays
    // readable, and input on it counts as input on the saver.
    class Cover final : public QWidget {
    public:
        // A managed cover goes where the window manager or compositor puts it.
        enum class Placed { ByProgram, ByCompositor };
        Cover(QtSaverWindow* saver, QScreen* screen, Placed placed = Placed::ByProgram);
        QScreen* Screen() const { return screen_; }

    protected:
        void paintEvent(QPaintEvent* event) override;
        void mousePressEvent(QMouseEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override;
        void wheelEvent(QWheelEvent* event) override;
        void changeEvent(QEvent* event) override;

    private:
        QPointF SaverPosition(const QPointF& local) const {
            return saver_->mapFromGlobal(mapToGlobal(local)) * saver_->devicePixelRatioF();
        }
        // Input on the managed cover is input on the saver's window where it lies; whether it went there.
        bool PassedToSaver(QSinglePointEvent* event);
        QtSaverWindow* saver_;
        QPointer<QScreen> screen_;
        bool managed_ = false;
    };
    // Every screen but the saver's own gets a cover, whenever screens come, go or change.
    void FollowScreens();
    void CoverOtherScreens();
    // A dialog open over the saver (the password prompt) that no screen shows whole any more (its screen went
    // or shrank) comes to the centre of the primary, as Windows brings a window from a monitor that goes.
    void BringDialogIntoSight(const QScreen* going = nullptr);
    // Through XWayland: when no window of the program's has the keyboard, a cover shown anew takes it.
    void TakeKeyboardBack();
    QScreen* OwnScreen() const;
    // The saver's window on `screen`: its own, or that screen's cover.
    QWidget* WindowOn(const QScreen* screen);
    // The saver's windows show no pointer from their first frame on: until the cursor count hides it
    // everywhere, they carry a blank one of their own.
    void BlankFirstFrame(QWidget& window);
    void HandCursorToCount();

    class HeldKeys final : public SystemKeyLock {
    public:
        explicit HeldKeys(QtSaverWindow* owner) : owner_(owner) {}
        void SetSwitch(bool released) override;
        bool Switch() const override { return released_; }

    private:
        QtSaverWindow* owner_;
        bool released_ = false;
    };
    void HoldKeys();
    void KeepCursorHidden();
    // Paints `region` (device pixels) without the canvas: the background, then the picture.
    void PaintParts(QPainter& painter, const QRegion& region);
    bool OverPicture(const QPointF& devicePos) const;
    QPointF DevicePosition(const QSinglePointEvent* event) const;
    // Between Qt's logical pixels and the device pixels the saver works in.
    QRect ToLogical(const Rect& device) const;

    HeldKeys lock_{this};
    // The picture last put on screen through the toolkit: a move of the same one is a scroll.
    const QImage* shownImage_ = nullptr;
    std::uint32_t shownBackColor_ = 0;
    std::vector<std::unique_ptr<Cover>> covers_;
    // Through XWayland every window placed on its output bypasses the compositor, which then tells the
    // program nothing of the keyboard: one cover that it manages, under the others wherever it puts it, has
    // the keyboard whenever the compositor gives it to the program, and loses it visibly.
    std::unique_ptr<Cover> keyboardAnchor_;
    // The cover that last took the keyboard back (compared, never followed: it may have gone since).
    const QWidget* keyboardCover_ = nullptr;
    bool followingScreens_ = false;
    bool ownCursors_ = false;
    bool pressedOnPicture_ = false;
    bool pressed_ = false;
};

} // namespace platform
