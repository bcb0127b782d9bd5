// What the X server tells another client, in the order it happened: windows mapped, unmapped and destroyed,
// and each change of the cursor image on the screen. Nothing is sampled, so nothing that lasts a few
// milliseconds is missed.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

class XEvents {
public:
    struct Event {
        enum Kind { Map, Unmap, Destroy, Cursor } kind;
        unsigned long window = 0; // Map, Unmap, Destroy
        unsigned long cursor = 0; // Cursor: the server's serial number of the image now shown
    };

    explicit XEvents(const std::string& display);
    ~XEvents();
    XEvents(const XEvents&) = delete;
    XEvents& operator=(const XEvents&) = delete;
    bool Open() const;

    // Maps a window over the whole first screen with a visible cursor of its own and moves the pointer
    // into it; true once that cursor shows. A window mapped over it that shows the root's cursor (none of its
    // own) then changes the image, which a window that inherits it would not.
    bool CoverWithOwnCursor();
    // The serial number of the cursor image shown now.
    unsigned long CursorShown() const;

    // From now on: top-level windows of the first screen mapped, unmapped and destroyed, cursor changes.
    void WatchTopLevel();
    // From now on: `window` mapped, unmapped and destroyed.
    void Watch(unsigned long window);
    // Everything the server did before this call, in order.
    const std::vector<Event>& Events();
    // Waits until an event of `kind` for `window` has come; whether it did.
    bool WaitFor(Event::Kind kind, unsigned long window, std::chrono::milliseconds timeout);

private:
    void Read();
    struct Connection;
    std::unique_ptr<Connection> x_;
    std::vector<Event> events_;
};

} // namespace e2e
