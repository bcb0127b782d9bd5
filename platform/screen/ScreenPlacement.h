// Where a window that covers a whole screen goes, and how it asks for it: on X11 a program places its windows
// itself, on Wayland it can only ask for full screen on an output, and through XWayland the compositor
// places every managed X11 window where it likes.
#pragma once

class QScreen;
class QWidget;

namespace platform {

// Whether the X server the toolkit talks to is a Wayland compositor's (XWayland).
bool OnXWayland();

// Whether a window manager runs on the X screen of `window` (one that says so, as every current one does);
// true where the display is not an X server's.
bool WindowManagerRuns(const QWidget& window);

// Shows `window` over the whole of `screen`, asking in the way the display server listens to. A window that
// bypasses the window manager is placed there and shown; any other asks for full screen there.
void ShowFullScreenOn(QWidget& window, QScreen* screen);

} // namespace platform
