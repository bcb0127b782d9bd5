// A real Wayland compositor for a test: sway on its headless back end with two outputs (HEADLESS-1 1024x768
// at 0,0 and HEADLESS-2 800x600 at 1024,0), its XWayland server started at once, and a virtual keyboard
// plugged in for the whole session; a virtual pointer when a test asks for one. sway refuses to run as root
// without a seat, so under root it runs, with everything started in it, as an unprivileged user of the tests'
// own.
#pragma once

#include "tests/e2e/E2E.h"

#include <QImage>

#include <sys/types.h>

namespace e2e {

class Sway {
public:
    Sway();
    ~Sway();
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;

    // Empty when the session runs; otherwise why not (for a test's skip message or failure).
    const std::string& Problem() const { return problem_; }
    // The XWayland server's display, for X11 clients.
    const std::string& XDisplay() const { return xDisplay_; }

    // A program started in the session as its user, with `env` added to the session's environment.
    std::unique_ptr<Process> Start(const std::vector<std::string>& argv,
                                   const std::map<std::string, std::string>& env = {}) const;
    // A helper (swaymsg, grim, wtype) run to its end in the session.
    Result Run(const std::vector<std::string>& argv) const;
    // A copy of the program under test that the session's user can run, with its Windows directory.
    std::string Program() const { return home_.File("vemosss"); }
    std::string WindowsDirectory() const { return home_.path(); }
    void Write(const std::string& name, const std::string& bytes) const;

    // What `output` shows now (grim -o).
    QImage Shot(const std::string& output) const;
    // Types `keys` (wtype arguments) on the virtual keyboard of the session.
    bool Type(const std::vector<std::string>& keys) const;
    // Gives the keyboard to `output`, as the compositor's own shortcut does.
    bool Focus(const std::string& output) const;
    // Whether the seat offers a pointer (the headless back end has none by itself).
    bool HasPointer() const;
    // Plugs a virtual pointer in for the rest of the session; whether the seat offers a pointer then, or
    // why not in `problem`.
    bool PlugPointer(std::string& problem);
    // Takes it out again; whether the seat has none then.
    bool UnplugPointer();
    // The pointer put at `x`, `y` of the output layout, a left click, a wheel notch: each handled by the
    // compositor when the call returns.
    bool PointAt(int x, int y) const;
    bool Click() const;
    bool Wheel() const;

    // A top-level window as the compositor holds it.
    struct View {
        std::string output, title;
        bool fullscreen = false, visible = false, focused = false;
    };
    std::vector<View> Views() const;

private:
    std::map<std::string, std::string> SessionEnv() const;
    std::vector<std::string> AsUser(const std::vector<std::string>& argv) const;

    TempDir home_;
    std::string problem_, waylandDisplay_, xDisplay_, socket_;
    uid_t uid_ = static_cast<uid_t>(-1);
    gid_t gid_ = static_cast<gid_t>(-1);
    std::unique_ptr<Process> sway_, keyboard_, pointer_;
};

} // namespace e2e
