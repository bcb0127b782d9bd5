#include "tests/e2e/WindowManager.h"

#include "tests/e2e/XQuery.h"

#include <csignal>

namespace e2e {
WindowManager::WindowManager(const XServer& x) {
    if (!x.Running()) return;
    process_ = std::make_unique<Process>(std::vector<std::string>{"openbox"},
                                         std::map<std::string, std::string>{
                                             {"DISPLAY", x.Display()},
                                             {"HOME", home_.path()},
                                             {"XDG_CONFIG_HOME", home_.path() + "/config"},
                                             {"XDG_CACHE_HOME", home_.path() + "/cache"},
                                         });
    WaitUntil([&] { return (ready_ = WindowManaged(x.Display())) || !process_->Running(); });
    // Openbox names itself before it has finished starting, and drops what it is sent in between: a window
    // mapped then was at times never managed, so never shown. Once it answers a request, it has started;
    // a request it dropped is sent again.
    ready_ = ready_ &&
             WaitUntil([&] { return WaitForWindowManager(x.Display(), 250ms) || !process_->Running(); }) &&
             process_->Running();
}

WindowManager::~WindowManager() {
    if (process_) process_->Signal(SIGTERM);
    if (process_) process_->Wait(5s);
}

} // namespace e2e
