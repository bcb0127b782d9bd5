/*
 * Reaches Qt's X11 interface through the application object and hands out the connection or
 * display name found there. Without an application, or where Qt runs on another platform, that
 * interface is null and so is the connection.
 */
#include "platform/screen/ServerDrawing.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h> // after Qt: its macros clash with Qt's names

namespace platform {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool PainterPathAsked() {
    return qEnvironmentVariable("VEMOSSS_DRAW") == QLatin1String("painter");
}

xcb_connection_t* ServerDrawingConnection() {
    if (PainterPathAsked()) return nullptr;
    return X11Connection();
}

std::string X11DisplayName() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    // With no display to ask, the name comes from DISPLAY, and is empty when that is unset.
    return display ? DisplayString(display) : std::string(qgetenv("DISPLAY").constData());
}

} // namespace platform
