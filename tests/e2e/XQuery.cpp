/*
 * Asks an X server about its state from a client of its own: the screen's pixels, the cursor,
 * windows, focus, grabs and the window manager. ScreenReader and ServerNearlyFull hold connections
 * for their lifetime, while the free query functions open one per query and close it on return.
 * Those that wait poll against a steady-clock deadline and test before they look at the time, so
 * something already true counts even with no time left. Open replaces Xlib's error handler for the
 * whole process, so a window that vanishes midway makes a call fail and the functions return no
 * value, false or an empty list.
 */
#include "tests/e2e/XQuery.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/scrnsaver.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <thread>

namespace e2e {
namespace {

using Connection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// A window id as xdotool prints it; None when the text is none.
Window Id(const std::string& window) {
    // Base 0 takes decimal and 0x forms alike: "31" and "0x1f" both give 31. Text without a number
    // gives 0, which is None.
    return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 0));
}

// A window may go away while it is asked about: an error then fails the one call (each checks its result)
// instead of ending the test program, which Xlib's own handler would do.
int lastError = 0;
// The code is kept for WaitForEventsHandled, which clears it before sending and reads it after a
// sync, when an error must have arrived.
int NoteError(Display*, XErrorEvent* e) {
    lastError = e->error_code;
    return 0;
}

// The handler is set before connecting and holds for every connection of the process, not just
// this one. A failed open gives an empty pointer, whose deleter does not run.
Connection Open(const std::string& display) {
    XSetErrorHandler(NoteError);
    return Connection(XOpenDisplay(display.c_str()), &XCloseDisplay);
}

} // namespace

// The raw pointer is taken out of its owner because the destructor must skip closing a broken
// connection. Xlib keeps `this` for the exit handler, so the reader has to stay at its address
// while connected.
ScreenReader::ScreenReader(const std::string& display) : display_(Open(display).release()) {
    // A server that ends under this connection (XServer::Kill closes it first) breaks it, not the test:
    // Xlib's own exit handler would end the test program.
    if (display_)
        XSetIOErrorExitHandler(
            display_, [](Display*, void* self) { static_cast<ScreenReader*>(self)->broken_ = true; }, this);
}

ScreenReader::~ScreenReader() {
    if (display_ && !Broken()) XCloseDisplay(display_);
}

// Looks at the socket without waiting and without sending a request, since a request on a dead
// connection would run into the I/O error itself. Waiting input alone does not count as broken.
// Callers check display_ first: there is no socket to ask for without it.
bool ScreenReader::Broken() const {
    if (broken_) return true;
    pollfd p{ConnectionNumber(display_), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR));
}

QSize ScreenReader::Size() const {
    if (!display_ || Broken()) return {};
    // Asked each time: Xlib's own figures are those of when it connected, and a screen's mode can change.
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, DefaultRootWindow(display_), &root, &x, &y, &width, &height, &border, &depth))
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

QImage ScreenReader::Grab(const QRect& area) const {
    if (!display_ || Broken()) return {};
    const QRect whole(QPoint(0, 0), Size());
    // An empty area means the whole screen. Anything else is clipped, because XGetImage fails for
    // a rectangle that reaches outside the root: on a 1024x768 screen, 100x100 at (1000, 700)
    // becomes 24x68. The result can thus be smaller than what was asked for.
    const QRect r = area.isEmpty() ? whole : area.intersected(whole);
    if (r.isEmpty()) return {};
    XImage* image =
        XGetImage(display_, DefaultRootWindow(display_), r.x(), r.y(), static_cast<unsigned>(r.width()),
                  static_cast<unsigned>(r.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage out(r.size(), QImage::Format_RGB32);
    // This layout is that of QRgb except for the alpha byte, so whole pixels can be copied with
    // alpha set to opaque. Other layouts go through XGetPixel and the masks.
    const bool native = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                        image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
                        image->blue_mask == 0xFF;
    for (int y = 0; y < r.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (native) {
            const auto* in = reinterpret_cast<const std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < r.width(); ++x) line[x] = 0xFF000000u | in[x];
            continue;
        }
        for (int x = 0; x < r.width(); ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            // Scales one colour channel to 0..255. For mask 0xF800 the shift is 11 and the top
            // value 31, so a sample of 16 gives 16 * 255 / 31 = 131. An empty mask must return
            // early, as the search for its lowest set bit would not end.
            auto channel = [p](unsigned long mask) {
                if (!mask) return 0;
                int shift = 0;
                while (!((mask >> shift) & 1)) ++shift;
                const unsigned long top = mask >> shift;
                return static_cast<int>(((p & mask) >> shift) * 255 / top);
            };
            line[x] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        }
    }
    XDestroyImage(image);
    return out;
}

// No value means that the cursor could not be read, which is kept apart from a cursor that is
// hidden.
std::optional<bool> CursorVisible(const std::string& display) {
    Connection d = Open(display);
    int event = 0, error = 0;
    if (!d || !XFixesQueryExtension(d.get(), &event, &error)) return std::nullopt;
    XFixesCursorImage* image = XFixesGetCursorImage(d.get());
    if (!image) return std::nullopt;
    bool visible = false;
    // Each pixel is ARGB in an unsigned long; the blank cursor has no alpha anywhere.
    for (int i = 0; i < image->width * image->height; ++i)
        if ((image->pixels[i] >> 24) & 0xFF) visible = true;
    XFree(image);
    return visible;
}

bool WaitForCursor(const std::string& display, bool visible, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A missing value equals neither true nor false, so an unreadable cursor keeps the wait
        // going whichever state is wanted.
        if (CursorVisible(display) == visible) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::optional<QPoint> ClientOrigin(const std::string& display, const std::string& window) {
    Connection d = Open(display);
    if (!d) return std::nullopt;
    // The id must be decimal here: std::stoul throws on text that does not start with a number.
    const Window w = std::stoul(window);
    int x = 0, y = 0;
    Window child = None;
    // The window's own corner is translated to root coordinates, so under a window manager the
    // result lies inside the frame, below the title bar.
    if (!XTranslateCoordinates(d.get(), w, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

// Finds the buttons by shape, as X has no notion of them: climb from the client to its frame, walk
// all windows inside that frame, and keep the visible squares of 8 to 32 pixels that end above the
// client's top edge. The result runs from left to right, and is empty when the client or its frame
// cannot be queried.
std::vector<QRect> TitleBarButtons(const std::string& display, const std::string& window) {
    std::vector<QRect> buttons;
    Connection d = Open(display);
    const std::optional<QPoint> client = ClientOrigin(display, window);
    if (!d || !client) return buttons;
    const Window root = DefaultRootWindow(d.get());
    Window parent = None, frame = std::stoul(window);
    // Climb to the frame: the ancestor whose parent is the root.
    for (Window w = frame; w != root; w = parent) {
        Window up = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d.get(), w, &up, &parent, &children, &count)) return buttons;
        if (children) XFree(children);
        frame = w;
    }
    std::vector<Window> pending{frame};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        Window up = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d.get(), w, &up, &parent, &children, &count)) continue;
        // Children are queued before the checks below, so the frame itself is passed over but its
        // contents are still visited.
        pending.insert(pending.end(), children, children + count);
        if (children) XFree(children);
        XWindowAttributes a;
        if (w == frame || !XGetWindowAttributes(d.get(), w, &a) || a.map_state != IsViewable) continue;
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(d.get(), w, root, 0, 0, &x, &y, &child);
        const bool square = a.width == a.height && a.width >= 8 && a.width <= 32;
        // With the client's top at y = 40, a 16-pixel square at y = 10 ends at 26 and counts,
        // while one at y = 30 ends at 46 and does not.
        if (square && y + a.height <= client->y()) buttons.emplace_back(x, y, a.width, a.height);
    }
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return buttons;
}

std::optional<bool> InputFree(const std::string& display) {
    Connection d = Open(display);
    if (!d) return std::nullopt;
    const Window root = DefaultRootWindow(d.get());
    // The server refuses a grab while another client holds one, so trying is the test. Both are
    // tried even if the first fails.
    const bool keyboard =
        XGrabKeyboard(d.get(), root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(d.get(), root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                      None, None, CurrentTime) == GrabSuccess;
    // Ungrabbing affects this client's grabs alone, so another client's grab survives a failed
    // try. The sync has the server release ours before the caller goes on.
    XUngrabKeyboard(d.get(), CurrentTime);
    XUngrabPointer(d.get(), CurrentTime);
    XSync(d.get(), False);
    return keyboard && pointer;
}

namespace {

// Whether `inner` is `outer` or lies inside it.
bool Within(Display* d, Window inner, Window outer) {
    const Window root = DefaultRootWindow(d);
    // The climb stops before the root is compared, so asking for the root as `outer` gives false.
    for (Window w = inner; w != None && w != root;) {
        if (w == outer) return true;
        Window up = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, w, &up, &parent, &children, &count)) return false;
        if (children) XFree(children);
        w = parent;
    }
    return false;
}

// Waits for a client message of `type` on `window` whose first three data words are `first`, `second` and
// `third`.
bool WaitForMessage(Display* d, Window window, Atom type, long first, long second, long third,
                    std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Events that do not match are dropped, so the connection should not be used to wait for
        // anything else at the same time.
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && e.xclient.window == window && e.xclient.message_type == type &&
                e.xclient.data.l[0] == first && e.xclient.data.l[1] == second && e.xclient.data.l[2] == third)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        // Sleeps until the server sends something, for at most 10 ms, so that the deadline is
        // looked at again in time.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 10);
    }
}

} // namespace

bool WaitForFocus(const std::string& display, const std::string& window, std::chrono::milliseconds timeout) {
    Connection d = Open(display);
    const Window target = Id(window);
    if (!d || target == None) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(d.get(), &focus, &revert);
        // With PointerRoot the keys go to the window under the pointer, so that window is looked
        // up in its place. Over the bare root there is no child, the focus stays PointerRoot and
        // this round fails.
        if (focus == PointerRoot) {
            Window rootReturn = None, child = None;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned mask = 0;
            XQueryPointer(d.get(), DefaultRootWindow(d.get()), &rootReturn, &child, &rx, &ry, &wx, &wy,
                          &mask);
            // The deepest window under the pointer.
            for (Window w = child; w != None;) {
                focus = w;
                Window next = None;
                if (!XQueryPointer(d.get(), w, &rootReturn, &next, &rx, &ry, &wx, &wy, &mask)) break;
                w = next;
            }
        }
        // Toolkits may give the focus to a window inside the one asked about, so any descendant
        // counts.
        if (focus != None && focus != PointerRoot && Within(d.get(), focus, target)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::vector<QRect> MappedPopups(const std::string& display) {
    std::vector<QRect> popups;
    Connection d = Open(display);
    if (!d) return popups;
    Window root = DefaultRootWindow(d.get()), parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d.get(), root, &root, &parent, &children, &count)) return popups;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        // Override-redirect windows are those a window manager leaves alone, such as menus and
        // tooltips. As children of the root, their positions are screen coordinates already. A
        // window gone since the listing fails the call and is skipped.
        if (XGetWindowAttributes(d.get(), children[i], &a) && a.map_state == IsViewable &&
            a.override_redirect)
            popups.emplace_back(a.x, a.y, a.width, a.height);
    }
    if (children) XFree(children);
    return popups;
}

std::vector<QImage> WindowIcons(const std::string& display, const std::string& window) {
    std::vector<QImage> icons;
    Connection d = Open(display);
    if (!d) return icons;
    // Asks for the atom without creating it: if it does not exist, no window can have the
    // property.
    const Atom property = XInternAtom(d.get(), "_NET_WM_ICON", True);
    if (property == None) return icons;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units, so at most 4 MiB are read. An image cut off there is dropped
    // by the size check in the loop.
    if (XGetWindowProperty(d.get(), std::stoul(window), property, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) != Success ||
        !data)
        return icons;
    // Width, height, then ARGB pixels, one to a long, for each image.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long at = 0; format == 32 && at + 2 <= items;) {
        const unsigned long width = values[at], height = values[at + 1];
        // The loop condition keeps items - at - 2 from wrapping below zero. One 16x16 icon makes
        // 258 items: 256 pixels fit the 256 left, and `at` moves to 258, which ends the loop.
        if (width == 0 || height == 0 || width * height > items - at - 2) break;
        QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32);
        for (unsigned long i = 0; i < width * height; ++i)
            image.setPixel(static_cast<int>(i % width), static_cast<int>(i / width),
                           static_cast<QRgb>(values[at + 2 + i] & 0xFFFFFFFFu));
        icons.push_back(image);
        at += 2 + width * height;
    }
    XFree(data);
    return icons;
}

// Uses the window manager's ping: a client that supports it sends the message back to the root
// when it reaches it in its queue, so the answer shows that earlier events were taken up.
bool WaitForEventsHandled(const std::string& display, const std::string& window,
                          std::chrono::milliseconds timeout) {
    Connection d = Open(display);
    const Window target = Id(window);
    if (!d || target == None) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const Window root = DefaultRootWindow(d.get());
    const Atom protocols = XInternAtom(d.get(), "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d.get(), "_NET_WM_PING", False);
    // The answer goes to the root window for clients that watch its structure.
    XSelectInput(d.get(), root, StructureNotifyMask);
    // The second ping goes out only after the first is answered, so its answer shows that the
    // client came back to its queue once more. Both rounds share one deadline.
    for (long round = 1; round <= 2; ++round) {
        // The time field carries the round, so that each answer is told from an earlier one.
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = protocols;
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(ping);
        e.xclient.data.l[1] = round;
        e.xclient.data.l[2] = static_cast<long>(target);
        lastError = 0;
        // With no event mask, the message goes to the client that created the window.
        XSendEvent(d.get(), target, False, NoEventMask, &e);
        XSync(d.get(), False);
        if (lastError != 0) return false; // the window is gone
        if (!WaitForMessage(d.get(), root, protocols, static_cast<long>(ping), round,
                            static_cast<long>(target), deadline))
            return false;
    }
    return true;
}

// Asks the manager for the frame extents of an unmapped window; a manager that handles the request
// sets a property on it. The request goes out once per call, so a caller whose request may be
// dropped has to call again. The probe window goes with the connection.
bool WaitForWindowManager(const std::string& display, std::chrono::milliseconds timeout) {
    Connection d = Open(display);
    if (!d) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const Window root = DefaultRootWindow(d.get());
    const Window probe = XCreateSimpleWindow(d.get(), root, 0, 0, 1, 1, 0, 0, 0);
    // Selected before the request is sent, or a quick answer could be missed.
    XSelectInput(d.get(), probe, PropertyChangeMask);
    const Atom request = XInternAtom(d.get(), "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(d.get(), "_NET_FRAME_EXTENTS", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = probe;
    e.xclient.message_type = request;
    e.xclient.format = 32;
    XSendEvent(d.get(), root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d.get());
    for (;;) {
        while (XPending(d.get()) > 0) {
            XEvent got;
            XNextEvent(d.get(), &got);
            if (got.type == PropertyNotify && got.xproperty.window == probe && got.xproperty.atom == extents)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        pollfd p{ConnectionNumber(d.get()), POLLIN, 0};
        ::poll(&p, 1, 10);
    }
}

std::optional<ServerSaver> ServerScreenSaver(const std::string& display) {
    Connection d = Open(display);
    int event = 0, error = 0;
    if (!d || !XScreenSaverQueryExtension(d.get(), &event, &error)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<ServerSaver> state;
    // A failed query leaves the state without a value, so that a caller can tell it from a saver
    // that is off.
    if (XScreenSaverQueryInfo(d.get(), DefaultRootWindow(d.get()), info))
        state = ServerSaver{info->state == ScreenSaverOn, std::chrono::milliseconds(info->idle)};
    XFree(info);
    return state;
}

// Tests that the root carries the property by which a window manager announces itself. That comes
// before readiness, which WaitForWindowManager checks.
bool WindowManaged(const std::string& display) {
    Connection d = Open(display);
    if (!d) return false;
    const Atom check = XInternAtom(d.get(), "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), DefaultRootWindow(d.get()), check, 0, 1, False, XA_WINDOW, &type, &format,
                           &items, &after, &data) != Success)
        return false;
    if (data) XFree(data);
    return type == XA_WINDOW && items == 1;
}

// Takes connections until one is refused, then gives the last one back. If 250 fit, the 251st is
// refused, 249 stay held and one place is free. When 1000 open without a refusal, full_ stays
// false and they are held until destruction.
ServerNearlyFull::ServerNearlyFull(const std::string& display) {
    while (clients_.size() < 1000) {
        Display* client = XOpenDisplay(display.c_str());
        if (!client) {
            full_ = true;
            break;
        }
        clients_.push_back(client);
    }
    if (!full_ || clients_.empty()) return;
    XCloseDisplay(clients_.back());
    clients_.pop_back();
    // A round trip of another connection: the server has gone round its clients since, and seen that one go.
    if (!clients_.empty()) XSync(clients_.back(), False);
}

ServerNearlyFull::~ServerNearlyFull() {
    for (Display* client : clients_) XCloseDisplay(client);
}

} // namespace e2e
