// Holding off the desktop's own screen saver while ours runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace platform {

class ScreenSaverInhibitor {
public:
    // `report` hears why the desktop's saver that the session offers refused to be held or let go; it may
    // be called from the thread that asks. A desktop that offers none is no problem.
    explicit ScreenSaverInhibitor(std::function<void(std::string_view)> report = {})
        : report_(std::move(report)) {}
    ~ScreenSaverInhibitor();
    // active = false: hold the desktop's saver off; true: let it run again.
    void SetDesktopSaverActive(bool active);

private:
    // The session bus is asked on a thread of its own: connecting to it and its answers take milliseconds
    // that the saver's first frame need not wait for. Joined before the hold is let go.
    std::function<void(std::string_view)> report_;
    std::thread asking_;
    unsigned cookie_ = 0; // written by that thread until it is joined
    bool inhibited_ = false;
    bool suspended_ = false;
};

} // namespace platform
