/*
 * Keeps what a saver window needs whatever draws it: pictures, back colour, music player and a 10
 * ms animation timer. With a canvas set, changes of the main picture are drawn through it at once;
 * without one they go to PictureMoved. Changes of the pattern or back colour end in
 * BackgroundChanged either way.
 */
#include "platform/SaverWindowBase.h"

#include "platform/PictureDecoder.h"

namespace platform {

SaverWindowBase::SaverWindowBase(std::unique_ptr<MMControl> musicPlayer) : music_(std::move(musicPlayer)) {
    main_.SetPicture(BuiltInPicture("pictures/face.bmp"));
    second_.SetPicture(BuiltInPicture("pictures/face-hurt.bmp"));
    main_.OnChange([this](const Rect& before) {
        if (canvas_)
            canvas_->PictureChanged(main_, before, events_.paint);
        else
            PictureMoved(before);
    });
    // Uploaded when loaded, so that the edge event only copies.
    second_.OnChange([this](const Rect&) {
        if (canvas_) canvas_->Upload(second_);
    });
    pattern_.OnChange([this](const Rect&) {
        if (canvas_) canvas_->Upload(pattern_);
        BackgroundChanged();
    });

    animationTimer_.setTimerType(Qt::PreciseTimer);
    animationTimer_.setInterval(10);
    QObject::connect(&animationTimer_, &QTimer::timeout, &animationTimer_, [this] {
        if (events_.animationTick) events_.animationTick();
    });
    animationTimer_.start();
}

SaverWindowBase::~SaverWindowBase() = default;

void SaverWindowBase::DrawOnServer(std::unique_ptr<XcbCanvas> canvas) {
    canvas_ = std::move(canvas);
    if (!canvas_) return;
    // The colour and pictures may have been set before the canvas existed, so they are handed over
    // here; the change handlers only pass on later ones.
    canvas_->SetBackColor(backColor_);
    canvas_->Upload(main_);
    canvas_->Upload(second_);
}

void SaverWindowBase::SetBackColor(std::uint32_t rgb) {
    backColor_ = rgb;
    if (canvas_) canvas_->SetBackColor(rgb);
    BackgroundChanged();
}

} // namespace platform
