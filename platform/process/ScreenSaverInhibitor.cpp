/*
 * Holds off two savers independently: the desktop's, through a D-Bus request made on a separate
 * thread, and the X server's, through its screen saver extension on the calling thread. The D-Bus
 * reply gives a cookie that must be handed back to end the hold, so release joins the thread
 * before it reads the cookie. Each half remembers whether it took effect, and only what was held
 * is let go.
 */
#include "platform/process/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {
namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// Asks the bus itself whether the service name has an owner, so a desktop without the service is
// passed over without a report.
bool BusHasSaver(const QDBusConnection& bus) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << kService;
    const QDBusReply<bool> reply = bus.call(ask);
    return reply.isValid() && reply.value();
}

Display* X11Display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// False when there is no X11 display, as under Wayland, or the server lacks the extension.
bool SuspendX11Saver(bool suspend) {
    Display* display = X11Display();
    int event = 0, error = 0;
    if (!display || !XScreenSaverQueryExtension(display, &event, &error)) return false;
    XScreenSaverSuspend(display, suspend ? True : False);
    // Suspending does not end a saver that is already showing; the reset does.
    if (suspend) XResetScreenSaver(display);
    // Xlib buffers requests, so without the flush this one could wait for later traffic.
    XFlush(display);
    return true;
}

} // namespace

// Destroying a thread that is still joinable would end the program, and this one uses members of
// the object.
ScreenSaverInhibitor::~ScreenSaverInhibitor() {
    if (asking_.joinable()) asking_.join();
}

void ScreenSaverInhibitor::SetDesktopSaverActive(bool active) {
    if (!active) {
        // The thread stays joinable after it has finished, so a repeated call neither asks twice
        // nor assigns over it.
        if (!inhibited_ && !asking_.joinable())
            asking_ = std::thread([this] {
                // A connection may be used from any thread; messages, not interface objects, which belong
                // to the thread that made them.
                QDBusConnection bus = QDBusConnection::sessionBus();
                if (!bus.isConnected() || !BusHasSaver(bus)) return;
                QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kService, "Inhibit");
                inhibit << QStringLiteral("vemosss") << QStringLiteral("Vemo's Screen Saver I is running");
                const QDBusReply<unsigned> reply = bus.call(inhibit);
                if (reply.isValid())
                    cookie_ = reply.value();
                else if (report_)
                    report_("the desktop's screen saver is not held off: " +
                            reply.error().message().toStdString());
            });
        // The server counts suspensions per client; the flag keeps it to one, which a single
        // resume undoes.
        if (!suspended_) suspended_ = SuspendX11Saver(true);
    } else {
        if (asking_.joinable()) {
            // After the join the cookie can be read without a lock. A cookie still at zero means
            // that no hold was obtained.
            asking_.join();
            inhibited_ = cookie_ != 0;
        }
        if (inhibited_) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            QDBusMessage release = QDBusMessage::createMethodCall(kService, kPath, kService, "UnInhibit");
            release << cookie_;
            if (bus.isConnected()) {
                const QDBusMessage answer = bus.call(release);
                if (answer.type() == QDBusMessage::ErrorMessage && report_)
                    report_("the desktop's screen saver was not let go: " +
                            answer.errorMessage().toStdString());
            }
        }
        inhibited_ = false;
        cookie_ = 0;
        if (suspended_) SuspendX11Saver(false);
        suspended_ = false;
    }
}

} // namespace platform
