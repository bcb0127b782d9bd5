// A picture holder: a picture, where it stands, and how large it is.
#pragma once

#include "platform/interface/Picture.h"
#include "platform/interface/Result.h"
#include "platform/interface/Window.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QImage;

namespace platform {

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

inline bool Empty(const Rect& r) {
    return r.width <= 0 || r.height <= 0;
}

// What `a` and `b` have in common; empty when nothing.
inline Rect Intersect(const Rect& a, const Rect& b) {
    const int left = std::max(a.left, b.left), top = std::max(a.top, b.top);
    const int right = std::min(a.left + a.width, b.left + b.width);
    const int bottom = std::min(a.top + a.height, b.top + b.height);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

class PictureHolder {
public:
    // A holder that takes the size of its picture, as the saver's holders do.
    PictureHolder(int designedWidth, int designedHeight);
    ~PictureHolder();

    // Decodes a BMP, DIB, ICO or WMF file. A file that cannot be decoded leaves the holder as it was, and
    // the reason names it.
    Status LoadPicture(const std::string& path);
    // Takes a decoded picture and its size; an empty one leaves the holder as it was.
    void SetPicture(Picture picture);
    // Picture = other.Picture: the holder takes the picture (and its size); its corner stays.
    void AssignPicture(const PictureHolder& other);

    int Left() const { return rect_.left; }
    int Top() const { return rect_.top; }
    int Width() const { return rect_.width; }
    int Height() const { return rect_.height; }
    Rect Bounds() const { return rect_; }
    void Move(int left, int top);
    void SetLeft(int left) { Move(left, rect_.top); }
    void SetTop(int top) { Move(rect_.left, top); }

    std::uint32_t BackColor() const { return backColor_; }
    void SetBackColor(std::uint32_t rgb);
    bool HasPicture() const { return image_ != nullptr; }
    const std::shared_ptr<const QImage>& Image() const { return image_; }

    // The off-screen image as a BitBlt source.
    DeviceContext* hDC() { return &dc_; }

    // Told the old bounds after every change of picture, position or size.
    void OnChange(std::function<void(const Rect& before)> handler) { changed_ = std::move(handler); }

    // The context that hDC gives: it names its holder.
    class SourceDC : public DeviceContext {
    public:
        explicit SourceDC(PictureHolder* owner) : owner(owner) {}
        PictureHolder* Holder() override { return owner; }
        PictureHolder* const owner;
    };

private:
    Rect rect_;
    std::uint32_t backColor_ = 0;
    std::shared_ptr<const QImage> image_;
    SourceDC dc_{this};
    std::function<void(const Rect&)> changed_;
};

// The holder behind a device context made by PictureHolder::hDC, or null.
PictureHolder* HolderOf(DeviceContext* dc);

} // namespace platform
