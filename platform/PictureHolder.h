// A picture holder: a picture, where it stands, and how large it is.
#pragma once

#include "platform/Picture.h"
#include "platform/Window.h"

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

class PictureHolder {
public:
    // A holder that takes the size of its picture, as the saver's holders do.
    PictureHolder(int designedWidth, int designedHeight);
    ~PictureHolder();

    // Decodes a BMP, DIB, ICO or WMF file. A file that cannot be decoded leaves the holder as it was.
    bool LoadPicture(const std::string& path);
    // Takes a decoded picture and its size; an empty one leaves the holder as it was.
    bool SetPicture(Picture picture);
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
