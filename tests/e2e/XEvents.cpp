/*
 * Records what an X server reports, over one connection that stays open for the object's life. The
 * watching methods select events and sync, so the selection is in force when they return. Read
 * then drains the queue into events_, which is not cleared, so a wait also finds what came before
 * it began. Without a usable connection the display is null, and the methods do nothing or report
 * failure.
 */
#include "tests/e2e/XEvents.h"

#include <X11/Xlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <thread>

namespace e2e {

struct XEvents::Connection {
    Display* display = nullptr;
    int fixesEvent = 0;
    Window cover = None;
    Cursor cursor = None;
};

XEvents::XEvents(const std::string& display) : x_(std::make_unique<Connection>()) {
    x_->display = XOpenDisplay(display.c_str());
    int error = 0;
    // A server without XFixes counts as no connection, since cursor serials and cursor events need
    // it. The query also yields the extension's first event number, which Read needs.
    if (x_->display && !XFixesQueryExtension(x_->display, &x_->fixesEvent, &error)) {
        XCloseDisplay(x_->display);
        x_->display = nullptr;
    }
}

XEvents::~XEvents() {
    if (!x_->display) return;
    if (x_->cover != None) XDestroyWindow(x_->display, x_->cover);
    if (x_->cursor != None) XFreeCursor(x_->display, x_->cursor);
    XCloseDisplay(x_->display);
}

bool XEvents::Open() const {
    return x_->display != nullptr;
}

unsigned long XEvents::CursorShown() const {
    if (!x_->display) return 0;
    XFixesCursorImage* image = XFixesGetCursorImage(x_->display);
    if (!image) return 0;
    const unsigned long serial = image->cursor_serial;
    XFree(image);
    return serial;
}

bool XEvents::CoverWithOwnCursor() {
    Display* d = x_->display;
    if (!d) return false;
    const unsigned long rootCursor = CursorShown();
    const int screen = DefaultScreen(d);
    x_->cursor = XCreateFontCursor(d, XC_crosshair);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d, screen);
    a.cursor = x_->cursor;
    x_->cover = XCreateWindow(d, RootWindow(d, screen), 0, 0, DisplayWidth(d, screen),
                              DisplayHeight(d, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel | CWCursor, &a);
    XMapWindow(d, x_->cover);
    // With no source window, the pointer moves to the middle of the screen wherever it was, and so
    // into the cover.
    XWarpPointer(d, None, RootWindow(d, screen), 0, 0, 0, 0, DisplayWidth(d, screen) / 2,
                 DisplayHeight(d, screen) / 2);
    XSync(d, False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The sync shows that the requests were processed, not that the new image is up: poll until
    // the serial differs from the one read before mapping. Zero means that no image could be read.
    while (std::chrono::steady_clock::now() < deadline) {
        const unsigned long shown = CursorShown();
        if (shown != 0 && shown != rootCursor) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void XEvents::WatchTopLevel() {
    Display* d = x_->display;
    if (!d) return;
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XFixesSelectCursorInput(d, DefaultRootWindow(d), XFixesDisplayCursorNotifyMask);
    XSync(d, False);
}

// A top-level window watched here and through WatchTopLevel is recorded twice for each change,
// once for each selection.
void XEvents::Watch(unsigned long window) {
    if (!x_->display) return;
    XSelectInput(x_->display, window, StructureNotifyMask);
    XSync(x_->display, False);
}

void XEvents::Read() {
    Display* d = x_->display;
    if (!d) return;
    // The round trip makes the server send everything it did before.
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == MapNotify)
            events_.push_back({Event::Map, e.xmap.window, 0});
        else if (e.type == UnmapNotify)
            events_.push_back({Event::Unmap, e.xunmap.window, 0});
        else if (e.type == DestroyNotify)
            events_.push_back({Event::Destroy, e.xdestroywindow.window, 0});
        else if (e.type == x_->fixesEvent + XFixesCursorNotify)
            events_.push_back(
                {Event::Cursor, 0, reinterpret_cast<XFixesCursorNotifyEvent*>(&e)->cursor_serial});
    }
}

const std::vector<XEvents::Event>& XEvents::Events() {
    Read();
    return events_;
}

bool XEvents::WaitFor(Event::Kind kind, unsigned long window, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The search starts at the oldest event: a second Map of the same window cannot be told
        // from its first.
        for (const Event& e : Events())
            if (e.kind == kind && e.window == window) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace e2e
