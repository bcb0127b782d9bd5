// Holding off the desktop's own screen saver while ours runs.
#pragma once

namespace platform {

class ScreenSaverInhibitor {
public:
    // active = false: hold the desktop's saver off; true: let it run again.
    void SetDesktopSaverActive(bool active);

private:
    unsigned cookie_ = 0;
    bool inhibited_ = false;
    bool suspended_ = false;
};

} // namespace platform
