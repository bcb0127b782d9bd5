#include "platform/screen/HostedSaverWindow.h"

#include "platform/interface/Platform.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdlib>

namespace platform {
namespace {

// Whether the toolkit's connection no longer reaches the X server: one round trip tells.
bool ServerGone(xcb_connection_t* connection) {
    if (xcb_connection_has_error(connection)) return true;
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return xcb_connection_has_error(connection) != 0;
}

} // namespace

Result<std::unique_ptr<HostedSaverWindow>> HostedSaverWindow::Create(xcb_connection_t* connection,
                                                                     xcb_window_t window,
                                                                     std::unique_ptr<MMControl> musicPlayer) {
    if (!connection) return Fail("drawing into another window needs an X server");
    const std::string missing = "no window " + std::to_string(window) + " to draw into";
    if (!window) return Fail(missing);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes) return Fail(missing);
    // Other clients' selections stay; this connection's own (the toolkit's, on the root) are kept too.
    const std::uint32_t mask =
        attributes->your_event_mask | XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry) return Fail(missing);
    const int width = geometry->width, height = geometry->height;
    std::free(geometry);
    Result<std::unique_ptr<XcbCanvas>> canvas = XcbCanvas::Create(connection, window);
    if (!canvas) return Fail("cannot draw into window " + std::to_string(window) + ": " + canvas.reason());
    std::unique_ptr<HostedSaverWindow> hosted(
        new HostedSaverWindow(connection, window, width, height, std::move(musicPlayer)));
    hosted->DrawOnServer(std::move(canvas).value());
    return hosted;
}

HostedSaverWindow::HostedSaverWindow(xcb_connection_t* connection, xcb_window_t window, int width, int height,
                                     std::unique_ptr<MMControl> musicPlayer)
    : SaverWindowBase(std::move(musicPlayer)), connection_(connection), window_(window), width_(width),
      height_(height) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HostedSaverWindow::~HostedSaverWindow() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
}

void HostedSaverWindow::ShowMaximized() {
    Resized();
    BackgroundChanged();
}

void HostedSaverWindow::BackgroundChanged() {
    // Later, once the load handler has settled the background.
    if (repaintQueued_) return;
    repaintQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        repaintQueued_ = false;
        RepaintAll();
    });
}

void HostedSaverWindow::RepaintAll() {
    if (!canvas_) return;
    canvas_->Repaint(Rect{0, 0, width_, height_}, main_, background_);
    CheckCanvas();
}

void HostedSaverWindow::CanvasFailed() {
    // Another program's window can be drawn on only from the server side: once more with a new
    // connection, or not at all.
    canvas_.reset();
    // With the display gone the window is not what went: the toolkit ends the program, with status 1, as
    // soon as it reads from its own connection.
    if (xcb_connection_has_error(connection_)) return;
    if (!retried_) {
        retried_ = true;
        Result<std::unique_ptr<XcbCanvas>> again = XcbCanvas::Create(connection_, window_);
        if (again) {
            DrawOnServer(std::move(again).value());
        } else {
            Current().ReportProblem("the saver cannot draw any more: " + again.reason());
        }
    }
    if (canvas_) {
        BackgroundChanged();
        return;
    }
    // A display that has gone is not a window that went: the toolkit sees its connection broken and ends
    // the program with status 1, as for the saver's own window. Ending the saver here would report success.
    if (ServerGone(connection_)) return;
    if (events_.windowGone) events_.windowGone();
}

bool HostedSaverWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & ~0x80) {
    case XCB_EXPOSE: {
        const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
        if (expose->window != window_) return false;
        if (!canvas_) return true;
        canvas_->Repaint(Rect{expose->x, expose->y, expose->width, expose->height}, main_, background_);
        CheckCanvas();
        return true;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        if (configure->window != window_) return false;
        if (configure->width != width_ || configure->height != height_) {
            width_ = configure->width;
            height_ = configure->height;
            Resized();
            RepaintAll();
        }
        return false;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroy = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (destroy->window != window_) return false;
        if (events_.windowGone) events_.windowGone();
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
