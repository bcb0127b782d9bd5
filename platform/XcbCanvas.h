// Drawing the saver on the X server: each picture lives there as a pixmap, uploaded once, and a change of
// the moving picture costs a fill of what it uncovered, a copy and one flush.
#pragma once

#include "platform/BlitTarget.h"
#include "platform/PictureHolder.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QImage;

namespace platform {

class XcbCanvas {
public:
    using PaintHandler = std::function<void(DeviceContext* dc)>;

    // Null when the window's pixels are not 24-bit true colour in 32-bit units, the one layout it writes,
    // or when no connection of its own to the toolkit's display can be had. `toolkit` is the toolkit's
    // connection, on which `window` was made.
    static std::unique_ptr<XcbCanvas> Create(xcb_connection_t* toolkit, xcb_window_t window);
    ~XcbCanvas();
    XcbCanvas(const XcbCanvas&) = delete;
    XcbCanvas& operator=(const XcbCanvas&) = delete;

    // The window drawn on; the toolkit may make a new one for the same widget.
    void SetWindow(xcb_window_t window) { window_ = window; }
    void SetBackColor(std::uint32_t rgb); // a Windows RGB number
    // Puts the holder's picture into a pixmap unless one with that picture is there already.
    void Upload(const PictureHolder& holder);
    // The picture moved or took another image: fills what it uncovered (the back colour, then `paint` with
    // a context clipped to it) and copies the picture to where it stands.
    void PictureChanged(const PictureHolder& picture, const Rect& before, const PaintHandler& paint);
    // Repaints `area` (an expose, a new background) from the same pixmaps.
    void Repaint(const Rect& area, const PictureHolder& picture, const PaintHandler& paint);

private:
    struct Uploaded {
        std::shared_ptr<const QImage> image;
        std::uint32_t backColor = 0; // only where the picture shows it
        int width = 0, height = 0;
        xcb_pixmap_t pixmap = 0;
    };
    // The context the paint handler draws through: tiles from a pixmap, clipped to the area being filled.
    class TileDC final : public BlitTarget {
    public:
        explicit TileDC(XcbCanvas& canvas) : canvas_(canvas) {}
        void Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) override;
        void Begin(std::span<const xcb_rectangle_t> clip);
        void End();

    private:
        XcbCanvas& canvas_;
        std::span<const xcb_rectangle_t> clip_;
        const Uploaded* tile_ = nullptr;
        int originX_ = 0, originY_ = 0;
        std::vector<xcb_rectangle_t> pending_; // one tiled fill, sent when the tile or its origin changes
    };

    XcbCanvas(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, std::uint8_t depth);
    const Uploaded& Find(const PictureHolder& holder);
    void Put(xcb_pixmap_t pixmap, const QImage& image);
    void Fill(std::span<const xcb_rectangle_t> area, const PaintHandler& paint);
    void CopyPicture(const PictureHolder& picture);
    void FlushAndDropErrors();

    xcb_connection_t* connection_; // its own, closed with it
    xcb_window_t window_;
    xcb_window_t root_; // the screen's: pixmaps are made for it, since the toolkit replaces its windows
    std::uint8_t depth_;
    xcb_gcontext_t solid_ = 0, tiled_ = 0, copy_ = 0;
    std::vector<std::unique_ptr<Uploaded>> uploaded_;
    TileDC tileDC_{*this};
    std::vector<xcb_rectangle_t> exposed_;
};

} // namespace platform
