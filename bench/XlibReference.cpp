// The least work the saver's job needs, for comparing CPU use: a full-screen black window and a 100 x 125
// sprite kept in a server-side pixmap, moved 5 px diagonally every 10 ms (bouncing off the edges); each tick
// fills the strips the sprite uncovers and copies the sprite, then flushes once.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kWidth = 100, kHeight = 125, kStep = 5;
constexpr std::chrono::milliseconds kTick{10};

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const Window root = RootWindow(display, screen);

    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(
        display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixmap | CWOverrideRedirect | CWEventMask, &attributes);
    XGCValues values{};
    values.graphics_exposures = False;
    values.foreground = BlackPixel(display, screen);
    const GC black = XCreateGC(display, window, GCGraphicsExposures | GCForeground, &values);
    values.foreground = WhitePixel(display, screen);
    const GC white = XCreateGC(display, window, GCGraphicsExposures | GCForeground, &values);

    // The sprite: a white frame with a black inside, drawn once into its pixmap.
    const Pixmap sprite =
        XCreatePixmap(display, window, kWidth, kHeight, static_cast<unsigned>(DefaultDepth(display, screen)));
    XFillRectangle(display, sprite, white, 0, 0, kWidth, kHeight);
    XFillRectangle(display, sprite, black, 4, 4, kWidth - 8, kHeight - 8);

    XMapWindow(display, window);
    int x = 0, y = height / 2, dx = kStep, dy = kStep;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose) {
                XFillRectangle(display, window, black, event.xexpose.x, event.xexpose.y,
                               static_cast<unsigned>(event.xexpose.width),
                               static_cast<unsigned>(event.xexpose.height));
                XCopyArea(display, sprite, window, black, 0, 0, kWidth, kHeight, x, y);
            }
        }
        next += kTick;
        std::this_thread::sleep_until(next);

        const int oldX = x, oldY = y;
        if (x + dx < 0 || x + dx > width - kWidth) dx = -dx;
        if (y + dy < 0 || y + dy > height - kHeight) dy = -dy;
        x += dx, y += dy;
        // What the sprite uncovered: a band across the old place and a band down it.
        const int bandX = dx > 0 ? oldX : x + kWidth, bandY = dy > 0 ? oldY : y + kHeight;
        XFillRectangle(display, window, black, bandX, oldY, static_cast<unsigned>(std::abs(dx)), kHeight);
        XFillRectangle(display, window, black, oldX, bandY, kWidth, static_cast<unsigned>(std::abs(dy)));
        XCopyArea(display, sprite, window, black, 0, 0, kWidth, kHeight, x, y);
        XFlush(display);
    }
}
