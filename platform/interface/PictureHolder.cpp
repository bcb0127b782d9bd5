/*
 * Changes a holder's picture, place and back colour, then calls its change handler, if set, with
 * the bounds from before; the new ones are already in `rect_` by then. Loading goes through
 * SetPicture, so both follow one path.
 */
#include "platform/interface/PictureHolder.h"

#include "platform/interface/Platform.h"

namespace platform {

PictureHolder::PictureHolder(int designedWidth, int designedHeight)
    : rect_{0, 0, designedWidth, designedHeight} {}

PictureHolder::~PictureHolder() = default;

Status PictureHolder::LoadPicture(const std::string& path) {
    Result<Picture> picture = Current().LoadPicture(path);
    if (!picture) return Fail(picture.reason());
    SetPicture(std::move(picture).value());
    return Ok();
}

void PictureHolder::SetPicture(Picture picture) {
    // Returning before the handler means that a refused picture causes no change notice.
    if (!picture.image) return;
    Rect before = rect_;
    image_ = std::move(picture.image);
    rect_.width = picture.width;
    rect_.height = picture.height;
    if (changed_) changed_(before);
}

void PictureHolder::AssignPicture(const PictureHolder& other) {
    Rect before = rect_;
    // Shares the image instead of copying its pixels. Unlike SetPicture it takes a null one too,
    // which clears the picture but keeps the size.
    image_ = other.image_;
    // A holder with a picture has that picture's size.
    if (image_) {
        rect_.width = other.rect_.width;
        rect_.height = other.rect_.height;
    }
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
    if (changed_) changed_(rect_);
}

PictureHolder* HolderOf(DeviceContext* dc) {
    return dc ? dc->Holder() : nullptr;
}

} // namespace platform
