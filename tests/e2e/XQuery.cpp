#include "tests/e2e/XQuery.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace e2e {
namespace {

using Connection = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

Connection Open(const std::string& display) {
    return Connection(XOpenDisplay(display.c_str()), &XCloseDisplay);
}

} // namespace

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
        if (CursorVisible(display) == visible) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

std::optional<QPoint> ClientOrigin(const std::string& display, const std::string& window) {
    Connection d = Open(display);
    if (!d) return std::nullopt;
    const Window w = std::stoul(window);
    int x = 0, y = 0;
    Window child = None;
    if (!XTranslateCoordinates(d.get(), w, DefaultRootWindow(d.get()), 0, 0, &x, &y, &child))
        return std::nullopt;
    return QPoint(x, y);
}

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
        pending.insert(pending.end(), children, children + count);
        if (children) XFree(children);
        XWindowAttributes a;
        if (w == frame || !XGetWindowAttributes(d.get(), w, &a) || a.map_state != IsViewable) continue;
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(d.get(), w, root, 0, 0, &x, &y, &child);
        const bool square = a.width == a.height && a.width >= 8 && a.width <= 32;
        if (square && y + a.height <= client->y()) buttons.emplace_back(x, y, a.width, a.height);
    }
    std::sort(buttons.begin(), buttons.end(), [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
    return buttons;
}

std::optional<bool> InputFree(const std::string& display) {
    Connection d = Open(display);
    if (!d) return std::nullopt;
    const Window root = DefaultRootWindow(d.get());
    const bool keyboard =
        XGrabKeyboard(d.get(), root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(d.get(), root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                      None, None, CurrentTime) == GrabSuccess;
    XUngrabKeyboard(d.get(), CurrentTime);
    XUngrabPointer(d.get(), CurrentTime);
    XSync(d.get(), False);
    return keyboard && pointer;
}

bool WaitForInputFocus(const std::string& display, const std::string& window,
                       std::chrono::milliseconds timeout) {
    Connection d = Open(display);
    if (!d) return false;
    const Window target = std::stoul(window);
    const Window root = DefaultRootWindow(d.get());
    auto within = [&](Window w) {
        for (Window parent = None; w != None && w != root; w = parent) {
            if (w == target) return true;
            Window up = None, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(d.get(), w, &up, &parent, &children, &count)) return false;
            if (children) XFree(children);
        }
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(d.get(), &focus, &revert);
        if (focus == PointerRoot) {
            Window rootReturn = None, child = None;
            int rx = 0, ry = 0, wx = 0, wy = 0;
            unsigned mask = 0;
            XQueryPointer(d.get(), root, &rootReturn, &child, &rx, &ry, &wx, &wy, &mask);
            // The deepest window under the pointer.
            for (Window w = child; w != None;) {
                focus = w;
                Window next = None;
                if (!XQueryPointer(d.get(), w, &rootReturn, &next, &rx, &ry, &wx, &wy, &mask)) break;
                w = next;
            }
        }
        if (focus != PointerRoot && within(focus)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
    const Atom property = XInternAtom(d.get(), "_NET_WM_ICON", True);
    if (property == None) return icons;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d.get(), std::stoul(window), property, 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &items, &after, &data) != Success ||
        !data)
        return icons;
    // Width, height, then ARGB pixels, one to a long, for each image.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long at = 0; format == 32 && at + 2 <= items;) {
        const unsigned long width = values[at], height = values[at + 1];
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

} // namespace e2e
