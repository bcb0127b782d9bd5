// Holding off the desktop's own screen saver while ours runs.
#pragma once

#include <thread>

namespace platform {

class ScreenSaverInhibitor {
public:
    ~ScreenSaverInhibitor();
    // active = false: hold the desktop's saver off; true: let it run again.
    void SetDesktopSaverActive(bool active);

private:
    // The session bus is asked on a thread of its own: connecting to it and its answers take milliseconds
    // that the saver's first frame need not wait for. Joined before the hold is let go.
    std::thread asking_;
    unsigned cookie_ = 0; // written by that thread until it is joined
    bool inhibited_ = false;
    bool suspended_ = false;
};

} // namespace platform
