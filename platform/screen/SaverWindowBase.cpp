/*
 * Keeps the screen in step with the pictures: changed holders go to the server canvas while
 * canvas_ is set, and without one a change of the main picture goes to the derived window to
 * repaint. Background changes reach the derived window either way. A 10 ms timer drives the
 * animation handler.
 */
#include "platform/screen/SaverWindowBase.h"

#include "platform/pictures/PictureDecoder.h"

namespace platform {

SaverWindowBase::SaverWindowBase(std::unique_ptr<MMControl> musicPlayer) : music_(std::move(musicPlayer)) {
    // Loaded before the handlers below are registered: with no canvas yet, a change of main_ would
    // call PictureMoved, still pure virtual during construction.
    main_.SetPicture(BuiltInPicture("pictures/face.bmp"));
    second_.SetPicture(BuiltInPicture("pictures/face-hurt.bmp"));
    main_.OnChange([this](const Rect& before) {
        if (!canvas_) return PictureMoved(before);
        canvas_->PictureChanged(main_, before, background_);
        CheckCanvas();
    });
    // Uploaded when loaded, so that the edge event only copies.
    second_.OnChange([this](const Rect&) {
        if (canvas_) canvas_->Upload(second_);
        CheckCanvas();
    });
    // The paint handler draws the pattern: what it drew is asked again when the pattern changes (the other
    // holders change at every edge event).
    pattern_.OnChange([this](const Rect&) {
        background_.Invalidate();
        if (canvas_) canvas_->Upload(pattern_);
        CheckCanvas();
        BackgroundChanged();
    });

    ticker_.Start();
}

void SaverWindowBase::Tick() {
    if (!events_.animationTick) return;
    if (tickTold_) tickTold_(true);
    events_.animationTick();
    if (tickTold_) tickTold_(false);
}

// ticker_ is declared last and so destroyed first: the timer stops before the canvas and pictures
// go.
SaverWindowBase::~SaverWindowBase() = default;

void SaverWindowBase::SetEvents(SaverEvents events) {
    events_ = std::move(events);
    background_.SetPaintHandler(events_.paint);
}

void SaverWindowBase::Resized() {
    if (events_.resize) events_.resize();
    background_.Invalidate();
}

void SaverWindowBase::CheckCanvas() {
    if (canvas_ && canvas_->Failed()) CanvasFailed();
}

void SaverWindowBase::DrawOnServer(std::unique_ptr<XcbCanvas> canvas) {
    canvas_ = std::move(canvas);
    if (!canvas_) return;
    // A new canvas knows nothing of earlier changes, so the current colour and both pictures are
    // sent again.
    canvas_->SetBackColor(backColor_);
    canvas_->Upload(main_);
    canvas_->Upload(second_);
    CheckCanvas();
}

void SaverWindowBase::SetBackColor(std::uint32_t rgb) {
    backColor_ = rgb;
    background_.Invalidate();
    if (canvas_) canvas_->SetBackColor(rgb);
    BackgroundChanged();
}

} // namespace platform
