// What the X server itself tells: the pointer's image (Xvfb screenshots never include it), where a window's
// client area is, whether a window manager runs. xdotool's geometry adds frame sizes under some managers.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

namespace e2e {

// The screen's pixels read over a connection of the test's own (XGetImage): a few milliseconds a read, where
// a screenshot by a helper program takes 50 to 170 ms on a busy machine. Sample with it wherever a test
// measures time or must not miss a short sight.
class ScreenReader {
public:
    explicit ScreenReader(const std::string& display);
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;
    bool Connected() const { return display_ != nullptr; }
    QSize Size() const;
    // The pixels of `area` of the root window (the whole screen when empty), as RGB32; a null image when
    // they cannot be read.
    QImage Grab(const QRect& area = {}) const;

private:
    // Whether the server has gone: the connection then takes no more requests.
    bool Broken() const;
    _XDisplay* display_ = nullptr;
    bool broken_ = false;
};

// Whether the cursor on `display` has any pixel that is not transparent; nullopt when it cannot be asked.
std::optional<bool> CursorVisible(const std::string& display);

// Waits until the cursor is seen `visible` (or not); false when it was not within `timeout`.
bool WaitForCursor(const std::string& display, bool visible,
                   std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The top-left corner of a window's client area on the screen (`window` as xdotool prints it).
std::optional<QPoint> ClientOrigin(const std::string& display, const std::string& window);

// The buttons that the window manager draws in `window`'s title bar: the small square windows of its
// frame that are mapped and lie above the client area, in screen coordinates, from left to right.
std::vector<QRect> TitleBarButtons(const std::string& display, const std::string& window);

// Whether another client could take the keyboard and the pointer for itself right now (both grabs are
// released at once); nullopt when the display cannot be opened.
std::optional<bool> InputFree(const std::string& display);

// Waits until keys typed now reach `window`: it (or a window inside it) holds the X input focus, or the
// focus follows the pointer and the pointer is over it.
bool WaitForFocus(const std::string& display, const std::string& window,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Waits until the program that made `window` has handled every event sent to it before this call. It
// answers the desktop's ping (_NET_WM_PING) from its event loop; two pings, the second sent at the first's
// answer, show that the loop has also come round once more, so what that handling set off at once (a
// repaint, leaving) has had its turn. A "nothing happened" check after it has given the program its chance.
bool WaitForEventsHandled(const std::string& display, const std::string& window,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Waits until the window manager has handled every event sent to it before this call (what a click on
// its frame did is then done): it answers a request for frame extents, made for a window of the test's own.
bool WaitForWindowManager(const std::string& display,
                          std::chrono::milliseconds timeout = std::chrono::seconds(20));

// The X server's own screen saver: whether it is on, and how long the server has seen no input (its clock
// for the saver's timeout). nullopt when the server cannot tell.
struct ServerSaver {
    bool on = false;
    std::chrono::milliseconds idle{0};
};
std::optional<ServerSaver> ServerScreenSaver(const std::string& display);

// Where the override-redirect windows of the screen stand that are mapped now: menus and other popups.
std::vector<QRect> MappedPopups(const std::string& display);

// The images of a window's _NET_WM_ICON, the icon that window managers and task bars show for it.
std::vector<QImage> WindowIcons(const std::string& display, const std::string& window);

// Whether a window manager that follows the desktop conventions manages the screen.
bool WindowManaged(const std::string& display);

// Connections of the test's own that take every place of a server but one (a server started with
// -maxclients): the next client after one more is refused. Closed when it goes.
class ServerNearlyFull {
public:
    explicit ServerNearlyFull(const std::string& display);
    ~ServerNearlyFull();
    ServerNearlyFull(const ServerNearlyFull&) = delete;
    ServerNearlyFull& operator=(const ServerNearlyFull&) = delete;
    // Whether the server refused a client before the test's connections reached a thousand.
    bool Full() const { return full_; }

private:
    std::vector<_XDisplay*> clients_;
    bool full_ = false;
};

} // namespace e2e
