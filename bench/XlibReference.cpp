// The least work the saver's job needs, for comparing CPU use: a full-screen window and a sprite kept in a
// server-side pixmap, moved 5 px diagonally every 10 ms (bouncing off the edges); each tick fills the strips
// the sprite uncovers and copies the sprite, then flushes once.
//   vemosss_xlib_reference [--tile W H] [--sprite W H] [--pause]
// --tile: the background is a W x H tile kept in a pixmap and filled tiled (origin 0, 0) into the strips.
// --sprite: the sprite's size (100 x 125 otherwise).
// --pause: draws the screen once, then waits for the X server's events only: the least a pause costs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <thread>

namespace {

constexpr int kStep = 5;
constexpr std::chrono::milliseconds kTick{10};
// The sprite's frame: one colour that nothing else on the screen has, for finding it.
constexpr unsigned long kFrame = 0xFF00FF;

struct Options {
    int tileWidth = 0, tileHeight = 0;
    int spriteWidth = 100, spriteHeight = 125;
    bool pause = false;
};

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--tile") && i + 2 < argc) {
            o.tileWidth = std::atoi(argv[++i]);
            o.tileHeight = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--sprite") && i + 2 < argc) {
            o.spriteWidth = std::atoi(argv[++i]);
            o.spriteHeight = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--pause")) {
            o.pause = true;
        }
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    const Window root = RootWindow(display, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(display, screen));
    const int spriteWidth = options.spriteWidth, spriteHeight = options.spriteHeight;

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
    values.foreground = kFrame;
    const GC frame = XCreateGC(display, window, GCGraphicsExposures | GCForeground, &values);

    // The background: black, or a tile of two colours in squares, filled tiled from the window's corner.
    GC background = black;
    if (options.tileWidth > 0 && options.tileHeight > 0) {
        const Pixmap tile = XCreatePixmap(display, window, static_cast<unsigned>(options.tileWidth),
                                          static_cast<unsigned>(options.tileHeight), depth);
        values.foreground = 0x808000;
        const GC paint = XCreateGC(display, window, GCGraphicsExposures | GCForeground, &values);
        XFillRectangle(display, tile, paint, 0, 0, static_cast<unsigned>(options.tileWidth),
                       static_cast<unsigned>(options.tileHeight));
        XSetForeground(display, paint, 0x004080);
        XFillRectangle(display, tile, paint, 0, 0, static_cast<unsigned>(std::max(1, options.tileWidth / 2)),
                       static_cast<unsigned>(std::max(1, options.tileHeight / 2)));
        values.fill_style = FillTiled;
        values.tile = tile;
        background = XCreateGC(display, window, GCGraphicsExposures | GCFillStyle | GCTile, &values);
    }

    // The sprite: a frame with a black inside, drawn once into its pixmap.
    const Pixmap sprite = XCreatePixmap(display, window, static_cast<unsigned>(spriteWidth),
                                        static_cast<unsigned>(spriteHeight), depth);
    XFillRectangle(display, sprite, frame, 0, 0, static_cast<unsigned>(spriteWidth),
                   static_cast<unsigned>(spriteHeight));
    XFillRectangle(display, sprite, black, 6, 6, static_cast<unsigned>(std::max(1, spriteWidth - 12)),
                   static_cast<unsigned>(std::max(1, spriteHeight - 12)));

    XMapWindow(display, window);
    // Starting in the middle row, a sprite taller than half the screen would stay half below it, and
    // bouncing there every tick, half the copy's pixels would never be drawn.
    int x = 0, y = std::clamp(height / 2, 0, std::max(0, height - spriteHeight)), dx = kStep, dy = kStep;
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == Expose) {
                XFillRectangle(display, window, background, event.xexpose.x, event.xexpose.y,
                               static_cast<unsigned>(event.xexpose.width),
                               static_cast<unsigned>(event.xexpose.height));
                XCopyArea(display, sprite, window, black, 0, 0, static_cast<unsigned>(spriteWidth),
                          static_cast<unsigned>(spriteHeight), x, y);
            }
        }
        if (options.pause) {
            // Nothing moves: sleep until the X server has something to say.
            XFlush(display);
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        next += kTick;
        std::this_thread::sleep_until(next);

        const int oldX = x, oldY = y;
        if (x + dx < 0 || x + dx > width - spriteWidth) dx = -dx;
        if (y + dy < 0 || y + dy > height - spriteHeight) dy = -dy;
        x += dx, y += dy;
        // What the sprite uncovered: a band across the old place and a band down it.
        const int bandX = dx > 0 ? oldX : x + spriteWidth, bandY = dy > 0 ? oldY : y + spriteHeight;
        XFillRectangle(display, window, background, bandX, oldY, static_cast<unsigned>(std::abs(dx)),
                       static_cast<unsigned>(spriteHeight));
        XFillRectangle(display, window, background, oldX, bandY, static_cast<unsigned>(spriteWidth),
                       static_cast<unsigned>(std::abs(dy)));
        XCopyArea(display, sprite, window, black, 0, 0, static_cast<unsigned>(spriteWidth),
                  static_cast<unsigned>(spriteHeight), x, y);
        XFlush(display);
    }
}
