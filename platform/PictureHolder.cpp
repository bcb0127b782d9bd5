/*
 * Changes a holder's picture, place and back colour, then calls the change handler with the bounds
 * from before, so that the handler can compare them with the holder's new ones. Loading decodes
 * first and touches the holder only on success.
 */
#include "platform/PictureHolder.h"

#include "platform/PictureDecoder.h"

#include <QImage>

namespace platform {

PictureHolder::PictureHolder(int designedWidth, int designedHeight)
    : rect_{0, 0, designedWidth, designedHeight} {}

PictureHolder::~PictureHolder() = default;

bool PictureHolder::LoadPicture(const std::string& path) {
    auto image = DecodePictureFile(path);
    if (!image) return false;
    SetImage(std::move(image));
    return true;
}

bool PictureHolder::LoadBuiltIn(const std::string& resource) {
    auto image = DecodeBuiltInPicture(resource);
    if (!image) return false;
    SetImage(std::move(image));
    return true;
}

void PictureHolder::AssignPicture(const PictureHolder& other) {
    Rect before = rect_;
    // The image is shared, not copied. An empty source clears the picture but leaves the size as
    // it was.
    image_ = other.image_;
    if (image_) {
        rect_.width = image_->width();
        rect_.height = image_->height();
    }
    if (changed_) changed_(before);
}

// `image` must not be null, as its size is read here; the loaders check first.
void PictureHolder::SetImage(std::shared_ptr<const QImage> image) {
    Rect before = rect_;
    image_ = std::move(image);
    rect_.width = image_->width();
    rect_.height = image_->height();
    if (changed_) changed_(before);
}

void PictureHolder::Move(int left, int top) {
    if (left == rect_.left && top == rect_.top) return;
    Rect before = rect_;
    rect_.left = left;
    rect_.top = top;
    if (changed_) changed_(before);
}

void PictureHolder::SetBackColor(std::uint32_t rgb) {
    backColor_ = rgb;
    // The bounds stay the same, so the current ones serve as the old.
    if (changed_) changed_(rect_);
}

PictureHolder* HolderOf(DeviceContext* dc) {
    auto* source = dynamic_cast<PictureHolder::SourceDC*>(dc);
    return source ? source->owner : nullptr;
}

} // namespace platform
