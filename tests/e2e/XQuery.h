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

namespace e2e {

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

// Waits until keys typed now reach `window`: it holds the X input focus, or the focus follows the pointer and
// the pointer is over it; false when that did not happen within `timeout`.
bool WaitForInputFocus(const std::string& display, const std::string& window,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Where the override-redirect windows of the screen stand that are mapped now: menus and other popups.
std::vector<QRect> MappedPopups(const std::string& display);

// The images of a window's _NET_WM_ICON, the icon that window managers and task bars show for it.
std::vector<QImage> WindowIcons(const std::string& display, const std::string& window);

// Whether a window manager that follows the desktop conventions manages the screen.
bool WindowManaged(const std::string& display);

} // namespace e2e
