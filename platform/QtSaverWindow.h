// The saver window on Qt: a frameless full-screen widget that draws its background and moving picture.
#pragma once

#include "platform/SaverWindow.h"

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

namespace platform {

// Holds the saver window's state and hands it out through the SaverWindow interface, while Qt's
// event overrides drive the drawing and the handlers in events_. The window owns its music player,
// pictures, key lock and covers; the lock and the covers point back to it and live no longer than
// it does.
class QtSaverWindow final : public QWidget, public SaverWindow {
public:
    // Takes over the player, which must not be null because MusicPlayer() dereferences it.
    QtSaverWindow(std::unique_ptr<MMControl> musicPlayer);
    ~QtSaverWindow() override;

    void SetEvents(SaverEvents events) override { events_ = std::move(events); }
    void ShowMaximized() override;
    void SetBackColor(std::uint32_t rgb) override;
    int OuterWidth() const override { return frameGeometry().width(); }
    int OuterHeight() const override { return frameGeometry().height(); }
    PictureHolder& MainPicture() override { return main_; }
    PictureHolder& SecondPicture() override { return second_; }
    PictureHolder& SparePicture() override { return spare_; }
    PictureHolder& PatternPicture() override { return pattern_; }
    MMControl& MusicPlayer() override { return *music_; }
    SystemKeyLock& KeyLock() override { return lock_; }

    void MakeTopmost() override;
    void SetEnabled(bool enabled) override;
    bool Enabled() const override { return isEnabled(); }
    int FrameLeft() const override { return frameGeometry().left(); }
    int FrameTop() const override { return frameGeometry().top(); }
    int FrameWidth() const override { return frameGeometry().width(); }
    int FrameHeight() const override { return frameGeometry().height(); }
    void MoveTo(int left, int top) override { move(left, top); }
    // False as long as the window is full-screen, as ShowMaximized leaves it.
    bool IsNormalState() const override {
        return !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Catches the moments at which a keyboard grab can succeed, then lets QWidget handle the event
    // as usual.
    bool event(QEvent* event) override;

private:
    // A window of the saver's background on each other monitor: nothing there stays readable, and input
    // on it counts as input on the saver.
    class Cover final : public QWidget {
    public:
        Cover(QtSaverWindow* saver, const QRect& geometry);

    protected:
        void paintEvent(QPaintEvent* event) override;
        void mousePressEvent(QMouseEvent* event) override;
        void mouseReleaseEvent(QMouseEvent* event) override;
        void mouseMoveEvent(QMouseEvent* event) override;
        void keyPressEvent(QKeyEvent* event) override { saver_->keyPressEvent(event); }
        void wheelEvent(QWheelEvent* event) override;

    private:
        // Goes by way of global coordinates, since saver and cover are separate top-level windows.
        QPointF SaverPosition(const QPointF& local) const {
            return saver_->mapFromGlobal(mapToGlobal(local));
        }
        QtSaverWindow* saver_;
    };
    void CoverOtherScreens();

    // The switch has the sense of a release: true lets the keyboard go, and HoldKeys then does
    // nothing until it is false again.
    class HeldKeys final : public SystemKeyLock {
    public:
        explicit HeldKeys(QtSaverWindow* owner) : owner_(owner) {}
        void SetSwitch(bool released) override;
        bool Switch() const override { return released_; }

    private:
        QtSaverWindow* owner_;
        bool released_ = false;
    };
    // Grabs the keyboard if the window is visible, enabled and not released by the lock; otherwise
    // it does nothing, so repeated calls are fine.
    void HoldKeys();
    void KeepCursorHidden();
    bool OverPicture(const QPointF& pos) const;
    void Tick();

    // A handler may be empty; it is tested before each call.
    SaverEvents events_;
    PictureHolder main_{100, 125};
    PictureHolder second_{100, 125};
    PictureHolder spare_{100, 125};
    PictureHolder pattern_{32, 32};
    std::unique_ptr<MMControl> music_;
    HeldKeys lock_{this};
    QTimer animationTimer_;
    // Declared after events_, so the covers are destroyed while the handlers they use still exist.
    std::vector<std::unique_ptr<Cover>> covers_;
    // Means something only while pressed_ is true.
    bool pressedOnPicture_ = false;
    bool pressed_ = false;
};

} // namespace platform
