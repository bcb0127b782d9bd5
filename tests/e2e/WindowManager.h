// A real window manager (openbox) on a test X server: title bars, focus and stacking as users have them.
#pragma once

#include "tests/e2e/E2E.h"

#include <memory>

namespace e2e {

class WindowManager {
public:
    // Starts openbox on `x` and waits until it manages the screen and handles requests.
    explicit WindowManager(const XServer& x);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool Running() const { return ready_; }

private:
    TempDir home_;
    std::unique_ptr<Process> process_;
    bool ready_ = false;
};

} // namespace e2e
