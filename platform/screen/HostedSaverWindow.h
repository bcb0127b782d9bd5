// The saver drawing into a window of another program (a screen-saver daemon's, or its preview): no window,
// input, grab or pointer of its own. It follows that window's size and ends when the window goes.
#pragma once

#include "platform/interface/Result.h"
#include "platform/screen/SaverWindowBase.h"

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <xcb/xcb.h>

#include <memory>

namespace platform {

class HostedSaverWindow final : public QObject, public SaverWindowBase, public QAbstractNativeEventFilter {
public:
    // Fails when the window does not exist or its pixels are of a kind the canvas cannot write.
    static Result<std::unique_ptr<HostedSaverWindow>>
    Create(xcb_connection_t* connection, xcb_window_t window, std::unique_ptr<MMControl> musicPlayer);
    ~HostedSaverWindow() override;

    void ShowMaximized() override;
    int OuterWidth() const override { return width_; }
    int OuterHeight() const override { return height_; }
    SystemKeyLock& KeyLock() override { return lock_; }

    // The daemon decides stacking, input and where its window is.
    void MakeTopmost() override {}
    void SetEnabled(bool) override {}
    bool Enabled() const override { return true; }
    int FrameLeft() const override { return 0; }
    int FrameTop() const override { return 0; }
    int FrameWidth() const override { return width_; }
    int FrameHeight() const override { return height_; }
    void MoveTo(int, int) override {}
    bool IsNormalState() const override { return false; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    void PictureMoved(const Rect&) override {} // always drawn by the canvas
    void BackgroundChanged() override;
    void CanvasFailed() override;

private:
    // The switch is kept; there are no keys to hold.
    class Unlocked final : public SystemKeyLock {
    public:
        void SetSwitch(bool released) override { released_ = released; }
        bool Switch() const override { return released_; }

    private:
        bool released_ = false;
    };

    HostedSaverWindow(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                      std::unique_ptr<MMControl> musicPlayer);
    void RepaintAll();

    xcb_connection_t* connection_;
    xcb_window_t window_;
    int width_, height_;
    bool repaintQueued_ = false;
    bool retried_ = false; // a new connection after one failed
    Unlocked lock_;
};

} // namespace platform
