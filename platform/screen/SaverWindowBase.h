// What every saver window has, wherever it draws: the picture holders, the music player, the timer, and
// the choice between drawing on the X server and repainting through the toolkit.
#pragma once

#include "platform/interface/SaverWindow.h"
#include "platform/screen/XcbCanvas.h"

#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <memory>

namespace platform {

class SaverWindowBase : public SaverWindow {
public:
    explicit SaverWindowBase(std::unique_ptr<MMControl> musicPlayer);
    ~SaverWindowBase() override;

    void SetEvents(SaverEvents events) override;
    void SetBackColor(std::uint32_t rgb) override;
    PictureHolder& MainPicture() override { return main_; }
    PictureHolder& SecondPicture() override { return second_; }
    PictureHolder& SparePicture() override { return spare_; }
    PictureHolder& PatternPicture() override { return pattern_; }
    MMControl& MusicPlayer() override { return *music_; }
    // Told true just before each tick (the event loop has then just waited on everything it watches and
    // delivered what it heard), and false after it.
    void OnTick(std::function<void(bool begins)> told) { tickTold_ = std::move(told); }

protected:
    // From here on the pictures are drawn on the X server through `canvas`.
    void DrawOnServer(std::unique_ptr<XcbCanvas> canvas);
    // Without a canvas: the moving picture left `before` (device pixels) and needs repainting.
    virtual void PictureMoved(const Rect& before) = 0;
    // The background colour or pattern changed: everything needs repainting.
    virtual void BackgroundChanged() = 0;
    // The canvas's connection failed (reported already): draw some other way from now on.
    virtual void CanvasFailed() = 0;
    // The window took a new size: the resize handler runs, and the background is drawn anew.
    void Resized();
    // Called after drawing on the canvas: a failed connection is replaced at once.
    void CheckCanvas();

    SaverEvents events_;
    PictureHolder main_{100, 125};
    PictureHolder second_{100, 125};
    PictureHolder spare_{100, 125};
    PictureHolder pattern_{32, 32};
    std::uint32_t backColor_ = 0;
    TiledBackground background_; // what the paint handler draws
    std::unique_ptr<XcbCanvas> canvas_;

private:
    std::unique_ptr<MMControl> music_;
    // A timer event straight to its receiver: no signal, no slot between the event loop and the tick.
    class Ticker : public QObject {
    public:
        explicit Ticker(SaverWindowBase& window) : window_(window) {}
        void Start() { timer_.start(10, Qt::PreciseTimer, this); }

    protected:
        void timerEvent(QTimerEvent*) override { window_.Tick(); }

    private:
        SaverWindowBase& window_;
        QBasicTimer timer_;
    };

    void Tick();

    std::function<void(bool)> tickTold_;
    Ticker ticker_{*this};
};

} // namespace platform
