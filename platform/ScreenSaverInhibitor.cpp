/*
 * Holds off the desktop's screen saver by two independent routes, a D-Bus inhibition and an X11
 * suspension, and later undoes those that took effect. inhibited_ and suspended_ record what
 * succeeded, so repeated calls neither stack up nor release what was not taken.
 */
#include "platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {
namespace {

constexpr const char* kService = "org.freedesktop.ScreenSaver";

Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

bool SuspendX11Saver(bool suspend) {
    Display* display = X11Display();
    int event = 0, error = 0;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error)) return false;
    // The X server counts suspensions per client, which is why the caller makes just one and pairs
    // it with one release.
    XScreenSaverSuspend(display, suspend ? True : False);
    if (suspend) XResetScreenSaver(display);
    // Xlib buffers requests; without the flush this one could wait until something else is sent.
    XFlush(display);
    return true;
}

} // namespace

void ScreenSaverInhibitor::SetDesktopSaverActive(bool active) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bool busHasSaver = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService);
    if (!active) {
        if (busHasSaver && !inhibited_) {
            QDBusInterface saver(kService, "/org/freedesktop/ScreenSaver", kService, bus);
            QDBusReply<unsigned> reply = saver.call("Inhibit", QStringLiteral("vemosss"),
                                                    QStringLiteral("Vemo's Screen Saver I is running"));
            // A failed call leaves inhibited_ false, so the next request tries again.
            if (reply.isValid()) {
                cookie_ = reply.value();
                inhibited_ = true;
            }
        }
        if (!suspended_) suspended_ = SuspendX11Saver(true);
    } else {
        if (inhibited_ && busHasSaver) {
            QDBusInterface saver(kService, "/org/freedesktop/ScreenSaver", kService, bus);
            saver.call("UnInhibit", cookie_);
        }
        inhibited_ = false;
        if (suspended_) SuspendX11Saver(false);
        suspended_ = false;
    }
}

} // namespace platform
