/*
 * Gives out Qt's X11 connection for drawing, or null when Qt does not run on X11 or VEMOSSS_DRAW
 * is set to painter.
 */
#include "platform/ServerDrawing.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace platform {

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_connection_t* ServerDrawingConnection() {
    if (qEnvironmentVariable("VEMOSSS_DRAW") == QLatin1String("painter")) return nullptr;
    return X11Connection();
}

} // namespace platform
