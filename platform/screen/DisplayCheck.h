// Whether the toolkit will find a display, asked before it starts: Qt ends a program that it cannot give
// one with an abort and a message about reinstalling.
#pragma once

#include "platform/interface/Result.h"

#include <string>
#include <xcb/xcb.h>

namespace platform {

// A display that answered. While it lives it keeps its connection to the X display it tried, so that a
// server that resets when its last client leaves (Xvfb without -noreset) is still up when the toolkit
// connects.
class ReachableDisplay {
public:
    // Ok when one of the displays the toolkit will try answers: those QT_QPA_PLATFORM names, else in a
    // Wayland session the Wayland display (WAYLAND_DISPLAY, else wayland-0), and X's (DISPLAY). A platform
    // without a display server (offscreen, say) needs none. Otherwise the reason, naming each display
    // that could not be opened.
    static Result<ReachableDisplay> Find();

    ReachableDisplay(ReachableDisplay&& other) noexcept : x_(other.x_), name_(std::move(other.name_)) {
        other.x_ = nullptr;
    }
    ReachableDisplay& operator=(ReachableDisplay&&) = delete;
    ~ReachableDisplay();

    // The display that answered, as a reason names it (display ":0", Wayland display "wayland-0"); empty
    // for a platform without a display server.
    const std::string& Name() const { return name_; }

private:
    ReachableDisplay(xcb_connection_t* x, std::string name) : x_(x), name_(std::move(name)) {}
    xcb_connection_t* x_; // null when the display is not X's
    std::string name_;
};

// While it lives, a toolkit that cannot connect to `display` after all (its server went away since it
// answered, or refuses one client more) ends the program with status 1 and says why, where the toolkit
// would abort with a message about reinstalling. One at a time.
class ToolkitConnection {
public:
    explicit ToolkitConnection(const ReachableDisplay& display);
    ~ToolkitConnection();
    ToolkitConnection(const ToolkitConnection&) = delete;
    ToolkitConnection& operator=(const ToolkitConnection&) = delete;
};

} // namespace platform
