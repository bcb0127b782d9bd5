#include "platform/screen/ScreenPlacement.h"

#include "platform/screen/ComposedOnWayland.h"
#include "platform/screen/ServerDrawing.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace platform {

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
