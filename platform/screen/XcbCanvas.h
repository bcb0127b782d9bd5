// Drawing the saver on the X server: each picture lives there as a pixmap, uploaded once, and a change of
// the moving picture costs a fill of what it uncovered, a copy and one flush.
#pragma once

#include "platform/interface/Result.h"

#include "platform/interface/PictureHolder.h"
#include "platform/screen/TiledBackground.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class QImage;

namespace platform {

class XcbCanvas {
public:
    // Fails when the window is gone, when its pixels are not 24-bit true colour in 32-bit units, the one
    // layout it writes, or when no connection of its own to the toolkit's display can be had. `toolkit` is
    // the toolkit's connection, on which `window` was made.
    static Result<std::unique_ptr<XcbCanvas>> Create(xcb_connection_t* toolkit, xcb_window_t window);
    ~XcbCanvas();
    XcbCanvas(const XcbCanvas&) = delete;
    XcbCanvas& operator=(const XcbCanvas&) = delete;

    // The window drawn on; the toolkit may make a new one for the same widget.
    void SetWindow(xcb_window_t window) { window_ = window; }
    void SetBackColor(std::uint32_t rgb); // a Windows RGB number
    // Puts the holder's picture into a pixmap unless one with that picture is there already.
    void Upload(const PictureHolder& holder);
    // The picture moved or took another image: fills what it uncovered (the back colour, then the
    // background's fills) and copies the picture to where it stands.
    void PictureChanged(const PictureHolder& picture, const Rect& before, TiledBackground& background);
    // Repaints `area` (an expose, a new background) from the same pixmaps.
    void Repaint(const Rect& area, const PictureHolder& picture, TiledBackground& background);
    // Whether the connection has failed: the X server closed it or refused a request. Nothing drawn on it
    // shows any more; the reason has been reported.
    bool Failed() const { return failed_; }

private:
    struct Uploaded {
        std::shared_ptr<const QImage> image;
        std::uint32_t backColor = 0; // only where the picture shows it
        int width = 0, height = 0;
        xcb_pixmap_t pixmap = 0;
        bool showsBackColor = false; // asked of the picture once: Find runs at every tick
    };

    XcbCanvas(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, std::uint8_t depth);
    const Uploaded& Find(const PictureHolder& holder);
    void Put(xcb_pixmap_t pixmap, const QImage& image);
    void Fill(std::span<const xcb_rectangle_t> area, TiledBackground& background);
    void FillRectangles(xcb_gcontext_t gc, std::span<const xcb_rectangle_t> rectangles);
    void CopyPicture(const PictureHolder& picture);
    void Flush();
    void FlushAndDropErrors();
    void CheckConnection();

    xcb_connection_t* connection_; // its own, closed with it
    xcb_window_t window_;
    xcb_window_t root_; // the screen's: pixmaps are made for it, since the toolkit replaces its windows
    std::uint8_t depth_;
    std::size_t maxRectangles_; // in one request
    xcb_gcontext_t solid_ = 0, tiled_ = 0, copy_ = 0;
    // What the tiled context holds now.
    xcb_pixmap_t tile_ = 0;
    int tileOriginX_ = 0, tileOriginY_ = 0;
    std::vector<std::unique_ptr<Uploaded>> uploaded_;
    std::vector<xcb_rectangle_t> solidParts_, tiledParts_, exposed_;
    bool failed_ = false;
};

} // namespace platform
