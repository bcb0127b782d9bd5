/*
 * Probes the display servers the environment points to before Qt starts, then guards Qt's own
 * connection attempt. Find settles which of Wayland and X to try, tests Wayland by a bare socket
 * connect and X by a real xcb connection, and returns the first that answers. ToolkitConnection
 * takes that result and swaps in a message handler; the display's name and the previous handler
 * stay in two file-level variables until its destructor restores the handler.
 */
#include "platform/screen/DisplayCheck.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether a compositor accepts a connection on the Wayland display `name`.
bool WaylandAnswers(const std::string& name) {
    const std::string folder = Environment("XDG_RUNTIME_DIR");
    // An absolute name is the socket's path itself; "wayland-0" under "/run/user/1000" becomes
    // "/run/user/1000/wayland-0". Without a folder the path stays empty and counts as no answer.
    const std::string path = name.starts_with('/') ? name : folder.empty() ? "" : folder + "/" + name;
    sockaddr_un address{};
    // A path that fills sun_path is refused too, so the zeroed address keeps a terminating NUL
    // after the copy.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

// The platforms QT_QPA_PLATFORM names, without their options ("xcb:foo=1;wayland" gives xcb, wayland).
std::vector<std::string> NamedPlatforms(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(';'), list.size());
        const std::string_view entry = list.substr(0, end);
        names.emplace_back(entry.substr(0, entry.find(':')));
        // "xcb:foo=1;wayland" has end 9, so 10 characters go; for the last entry end is the size,
        // and the cap keeps the removal within the view.
        list.remove_prefix(std::min(end + 1, list.size()));
    }
    return names;
}

// What the toolkit's message handler reaches, which has no context: the one connection being made.
std::string connectingTo;
QtMessageHandler handlerBefore = nullptr;

void EndUnconnected(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (handlerBefore) handlerBefore(type, context, text);
        return;
    }
    std::fprintf(stderr, "vemosss: cannot open %s: it answered, then closed or refused the connection\n",
                 connectingTo.c_str());
    // _Exit flushes no streams and runs no destructors, so buffered output has to go out here.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

ToolkitConnection::ToolkitConnection(const ReachableDisplay& display) {
    // Without a display server the toolkit's failures are its own.
    if (display.Name().empty()) return;
    connectingTo = display.Name();
    handlerBefore = qInstallMessageHandler(EndUnconnected);
}

ToolkitConnection::~ToolkitConnection() {
    // An empty name means the constructor installed no handler, so there is none to restore.
    if (connectingTo.empty()) return;
    qInstallMessageHandler(handlerBefore);
    handlerBefore = nullptr;
    connectingTo.clear();
}

Result<ReachableDisplay> ReachableDisplay::Find() {
    // The toolkit's own order: Wayland first in a Wayland session, then X.
    bool tryX = true;
    bool tryWayland = Environment("XDG_SESSION_TYPE") == "wayland";
    if (const std::string named = Environment("QT_QPA_PLATFORM"); !named.empty()) {
        tryX = tryWayland = false;
        // One name of another kind settles it, even after xcb: the result has an empty name, and
        // ToolkitConnection then stays idle.
        for (const std::string& name : NamedPlatforms(named)) {
            if (name == "xcb")
                tryX = true;
            else if (name.starts_with("wayland"))
                tryWayland = true;
            else
                return ReachableDisplay(nullptr, {}); // the toolkit's own business
        }
    }
    std::string wayland = Environment("WAYLAND_DISPLAY");
    if (wayland.empty()) wayland = "wayland-0";
    if (tryWayland && WaylandAnswers(wayland))
        return ReachableDisplay(nullptr, "Wayland display \"" + wayland + "\"");
    const std::string x = Environment("DISPLAY");
    if (tryX && !x.empty()) {
        xcb_connection_t* connection = xcb_connect(x.c_str(), nullptr);
        if (!xcb_connection_has_error(connection))
            return ReachableDisplay(connection, "display \"" + x + "\"");
        // xcb_connect returns an object even on failure, and that must be released as well.
        xcb_disconnect(connection);
    }
    std::string unopened;
    if (tryWayland) unopened = "Wayland display \"" + wayland + "\"";
    if (tryX && !x.empty()) unopened += (unopened.empty() ? "display \"" : " nor display \"") + x + "\"";
    if (unopened.empty()) return Fail("no display to open: DISPLAY is not set");
    return Fail("cannot open " + unopened + (tryX && x.empty() ? ", and DISPLAY is not set" : ""));
}

ReachableDisplay::~ReachableDisplay() {
    if (x_) xcb_disconnect(x_);
}

} // namespace platform
