#include "platform/screen/ScreenPlacement.h"

#include "platform/screen/ComposedOnWayland.h"
#include "platform/screen/ServerDrawing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The window that a WINDOW property of `window` names, or 0.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie = xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return 0;
    xcb_window_t named = 0;
    if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        named = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return named;
}

} // namespace

bool WindowManagerRuns(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return true;
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
        connection, xcb_get_geometry(connection, static_cast<xcb_drawable_t>(window.winId())), nullptr);
    if (!geometry) return true;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    constexpr const char* kCheck = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(kCheck)), kCheck),
        nullptr);
    if (!atom) return true;
    const xcb_atom_t check = atom->atom;
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false; // no window manager has ever said so on this server
    // A window manager that has gone leaves its root property behind, naming a window that is gone too.
    const xcb_window_t child = WindowProperty(connection, root, check);
    return child != 0 && WindowProperty(connection, child, check) == child;
}

bool OnXWayland() {
    xcb_connection_t* connection = X11Connection();
    if (!connection) return false;
    // Newer servers carry an extension of that name; all of them name their outputs after it.
    constexpr const char* kName = "XWAYLAND";
    const auto cookie =
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(kName)), kName);
    if (xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr)) {
        const bool present = reply->present;
        std::free(reply);
        if (present) return true;
    }
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->name().startsWith(QLatin1String(kName))) return true;
    return false;
}

void ShowFullScreenOn(QWidget& window, QScreen* screen) {
    if (!screen) return;
    // Set before the native window exists, the screen decides the X screen (root window) it is made on, and
    // on Wayland the output that the full-screen request names.
    if (window.screen() != screen) window.setScreen(screen);
    // Without a window manager a full-screen request alone leaves the window at its old size.
    window.setGeometry(screen->geometry());
    if (window.windowFlags() & Qt::X11BypassWindowManagerHint) {
        window.show();
        return;
    }
    window.showFullScreen();
    KeepComposed(window);
}

} // namespace platform
