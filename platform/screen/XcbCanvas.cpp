#include "platform/screen/XcbCanvas.h"

#include "platform/interface/Platform.h"
#include "platform/screen/QtPaint.h"
#include "platform/screen/ServerDrawing.h"

#include <QImage>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// What X can address in a request; the window never reaches past it.
constexpr Rect kDrawable{0, 0, SHRT_MAX, SHRT_MAX};

Rect FromXcb(const xcb_rectangle_t& r) {
    return {r.x, r.y, r.width, r.height};
}

xcb_rectangle_t ToXcb(const Rect& r) {
    return {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
            static_cast<std::uint16_t>(r.width), static_cast<std::uint16_t>(r.height)};
}

// `from` less `hole`: at most four bands (above, below, left, right), clipped to what X can address.
template <typename Out> void Subtract(const Rect& from, const Rect& hole, Out out) {
    const Rect a = Intersect(from, kDrawable);
    if (Empty(a)) return;
    const Rect h = Intersect(a, hole);
    if (Empty(h)) {
        out(a);
        return;
    }
    if (h.top > a.top) out(Rect{a.left, a.top, a.width, h.top - a.top});
    if (h.top + h.height < a.top + a.height)
        out(Rect{a.left, h.top + h.height, a.width, a.top + a.height - h.top - h.height});
    if (h.left > a.left) out(Rect{a.left, h.top, h.left - a.left, h.height});
    if (h.left + h.width < a.left + a.width)
        out(Rect{h.left + h.width, h.top, a.left + a.width - h.left - h.width, h.height});
}

const xcb_visualtype_t* FindVisual(const xcb_setup_t* setup, xcb_visualid_t id, std::uint8_t* depth) {
    for (auto screens = xcb_setup_roots_iterator(setup); screens.rem; xcb_screen_next(&screens))
        for (auto depths = xcb_screen_allowed_depths_iterator(screens.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
                 xcb_visualtype_next(&visuals))
                if (visuals.data->visual_id == id) {
                    *depth = depths.data->depth;
                    return visuals.data;
                }
    return nullptr;
}

int BitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth) return formats.data->bits_per_pixel;
    return 0;
}

} // namespace

Result<std::unique_ptr<XcbCanvas>> XcbCanvas::Create(xcb_connection_t* connection, xcb_window_t window) {
    if (!connection || xcb_connection_has_error(connection)) return Fail("no connection to the X server");
    const std::string named = "window " + std::to_string(window);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes) return Fail("no " + named);
    const xcb_visualid_t visualId = attributes->visual;
    std::free(attributes);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return Fail("no " + named);
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    std::uint8_t depth = 0;
    const xcb_visualtype_t* visual = FindVisual(setup, visualId, &depth);
    const bool layoutMatches = visual && visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                               visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
                               visual->blue_mask == 0xFF && (depth == 24 || depth == 32) &&
                               BitsPerPixel(setup, depth) == 32 &&
                               (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) ==
                                   (std::endian::native == std::endian::little);
    if (!layoutMatches)
        return Fail("the pixels of " + named +
                    " are not 24-bit true colour, the one layout drawn on the server");
    // A connection of its own: on the toolkit's, whose event loop flushes through Xlib, every tick's
    // requests would make Xlib take the socket back from xcb, which allocates each time. The reply above
    // came after the toolkit's requests so far, so the window exists for this one.
    const std::string display = X11DisplayName();
    xcb_connection_t* own = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(own)) {
        xcb_disconnect(own);
        return Fail("no second connection to the X server " + display);
    }
    return std::unique_ptr<XcbCanvas>(new XcbCanvas(own, window, root, depth));
}

XcbCanvas::XcbCanvas(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root, std::uint8_t depth)
    : connection_(connection), window_(window), root_(root), depth_(depth),
      // A longer request makes the server close the connection. Four units of header (with the length of a
      // big request), two for each rectangle.
      maxRectangles_(
          std::clamp<std::size_t>((xcb_get_maximum_request_length(connection) - 4) / 2, 1, 1 << 16)) {
    // Without graphics exposures off every copy answers with an event that wakes the toolkit twice.
    const std::uint32_t plain[] = {0};
    solid_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, solid_, window_, XCB_GC_GRAPHICS_EXPOSURES, plain);
    copy_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, copy_, window_, XCB_GC_GRAPHICS_EXPOSURES, plain);
    const std::uint32_t tiled[] = {XCB_FILL_STYLE_TILED, 0};
    tiled_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, tiled_, window_, XCB_GC_FILL_STYLE | XCB_GC_GRAPHICS_EXPOSURES, tiled);
    exposed_.reserve(16);
    solidParts_.reserve(16);
    tiledParts_.reserve(16);
}

XcbCanvas::~XcbCanvas() {
    // Closing the connection frees its pixmaps and contexts on the server.
    xcb_disconnect(connection_);
}

void XcbCanvas::SetBackColor(std::uint32_t rgb) {
    const std::uint32_t pixel = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    xcb_change_gc(connection_, solid_, XCB_GC_FOREGROUND, &pixel);
}

void XcbCanvas::Upload(const PictureHolder& holder) {
    if (failed_) return;
    Find(holder);
    FlushAndDropErrors();
}

void XcbCanvas::Flush() {
    xcb_flush(connection_);
    CheckConnection();
}

void XcbCanvas::FlushAndDropErrors() {
    Flush();
    // Nothing is asked of the server here, so all that comes back is an error about a window that the
    // toolkit has just replaced or that is gone: dropped. Read here, at loads and exposes, not at every
    // tick: what waits in between is a few errors in the socket.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

void XcbCanvas::CheckConnection() {
    // A failed connection takes every later request without a word: said once, at once.
    if (failed_) return;
    const int error = xcb_connection_has_error(connection_);
    if (!error) return;
    failed_ = true;
    const char* why = error == XCB_CONN_CLOSED_REQ_LEN_EXCEED     ? "a request longer than the X server takes"
                      : error == XCB_CONN_CLOSED_MEM_INSUFFICIENT ? "not enough memory"
                      : error == XCB_CONN_CLOSED_PARSE_ERR        ? "a display name it cannot read"
                      : error == XCB_CONN_CLOSED_EXT_NOTSUPPORTED ? "an extension the X server lacks"
                                                                  : "the X server closed it";
    Current().ReportProblem(std::string("the connection that draws the saver failed: ") + why);
}

const XcbCanvas::Uploaded& XcbCanvas::Find(const PictureHolder& holder) {
    const auto& image = holder.Image();
    const int width = std::max(1, holder.Width()), height = std::max(1, holder.Height());
    for (const auto& entry : uploaded_)
        if (entry->image == image && entry->width == width && entry->height == height &&
            entry->backColor == (entry->showsBackColor ? holder.BackColor() : 0))
            return *entry;
    const bool showsBackColor = !image || image->hasAlphaChannel();
    const std::uint32_t back = showsBackColor ? holder.BackColor() : 0;

    // Pictures that no holder shows any more give their pixmaps back.
    std::erase_if(uploaded_, [this](const std::unique_ptr<Uploaded>& entry) {
        if (!entry->image || entry->image.use_count() > 1) return false;
        xcb_free_pixmap(connection_, entry->pixmap);
        if (entry->pixmap == tile_) tile_ = 0; // its name may come back for another picture
        return true;
    });
    auto entry = std::make_unique<Uploaded>(
        Uploaded{image, back, width, height, xcb_generate_id(connection_), showsBackColor});
    // Made for the root window: a tick may draw before the canvas learns that the toolkit has replaced its
    // window (topmost), and a pixmap made for a window that is gone would not exist.
    xcb_create_pixmap(connection_, depth_, entry->pixmap, root_, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height));
    QImage flat = FlatPicture(holder);
    if (flat.width() != width || flat.height() != height) {
        QImage sized(width, height, QImage::Format_RGB32);
        sized.fill(ColorFromRgb(holder.BackColor()));
        flat = std::move(sized);
    }
    Put(entry->pixmap, flat);
    uploaded_.push_back(std::move(entry));
    return *uploaded_.back();
}

void XcbCanvas::Put(xcb_pixmap_t pixmap, const QImage& image) {
    // Large pictures go in bands that each fit in one request.
    const std::size_t stride = static_cast<std::size_t>(image.bytesPerLine());
    const std::size_t limit = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    const int bandRows = static_cast<int>(std::max<std::size_t>(1, (limit - 64) / stride));
    for (int y = 0; y < image.height(); y += bandRows) {
        const int rows = std::min(bandRows, image.height() - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, copy_,
                      static_cast<std::uint16_t>(image.width()), static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(y), 0, depth_, static_cast<std::uint32_t>(rows * stride),
                      image.constScanLine(y));
    }
}

void XcbCanvas::PictureChanged(const PictureHolder& picture, const Rect& before,
                               TiledBackground& background) {
    if (failed_) return;
    std::array<xcb_rectangle_t, 4> uncovered;
    std::size_t count = 0;
    Subtract(before, picture.Bounds(), [&](const Rect& r) { uncovered[count++] = ToXcb(r); });
    Fill(std::span(uncovered.data(), count), background);
    CopyPicture(picture);
    Flush();
}

void XcbCanvas::Repaint(const Rect& area, const PictureHolder& picture, TiledBackground& background) {
    if (failed_) return;
    exposed_.clear();
    Subtract(area, picture.Bounds(), [&](const Rect& r) { exposed_.push_back(ToXcb(r)); });
    Fill(exposed_, background);
    if (!Empty(Intersect(area, picture.Bounds()))) CopyPicture(picture);
    FlushAndDropErrors();
}

void XcbCanvas::Fill(std::span<const xcb_rectangle_t> area, TiledBackground& background) {
    if (area.empty()) return;
    const auto& fills = background.Fills();
    // The back colour only where no tile covers it.
    solidParts_.clear();
    for (const xcb_rectangle_t& r : area)
        if (!background.Covers(FromXcb(r))) solidParts_.push_back(r);
    FillRectangles(solid_, solidParts_);
    for (const TiledBackground::Fill& fill : fills) {
        tiledParts_.clear();
        for (const Rect& part : fill.area)
            for (const xcb_rectangle_t& r : area)
                if (const Rect in = Intersect(part, FromXcb(r)); !Empty(in)) tiledParts_.push_back(ToXcb(in));
        if (tiledParts_.empty()) continue;
        const xcb_pixmap_t tile = Find(*fill.tile).pixmap;
        if (tile != tile_ || fill.originX != tileOriginX_ || fill.originY != tileOriginY_) {
            const std::uint32_t values[] = {tile, static_cast<std::uint32_t>(fill.originX),
                                            static_cast<std::uint32_t>(fill.originY)};
            xcb_change_gc(connection_, tiled_,
                          XCB_GC_TILE | XCB_GC_TILE_STIPPLE_ORIGIN_X | XCB_GC_TILE_STIPPLE_ORIGIN_Y, values);
            tile_ = tile;
            tileOriginX_ = fill.originX;
            tileOriginY_ = fill.originY;
        }
        FillRectangles(tiled_, tiledParts_);
    }
}

void XcbCanvas::FillRectangles(xcb_gcontext_t gc, std::span<const xcb_rectangle_t> rectangles) {
    for (std::size_t at = 0; at < rectangles.size(); at += maxRectangles_) {
        const std::size_t n = std::min(maxRectangles_, rectangles.size() - at);
        xcb_poly_fill_rectangle(connection_, window_, gc, static_cast<std::uint32_t>(n),
                                rectangles.data() + at);
    }
}

void XcbCanvas::CopyPicture(const PictureHolder& picture) {
    const Uploaded& source = Find(picture);
    const Rect shown = Intersect(picture.Bounds(), kDrawable);
    if (Empty(shown)) return;
    xcb_copy_area(connection_, source.pixmap, window_, copy_,
                  static_cast<std::int16_t>(shown.left - picture.Left()),
                  static_cast<std::int16_t>(shown.top - picture.Top()), static_cast<std::int16_t>(shown.left),
                  static_cast<std::int16_t>(shown.top), static_cast<std::uint16_t>(shown.width),
                  static_cast<std::uint16_t>(shown.height));
}

} // namespace platform
