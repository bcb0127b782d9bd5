// Runs the real program in a private X server and looks at what it does.
#pragma once

#include "tests/support/TempDir.h"

#include <QImage>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

class ScreenReader;

using namespace std::chrono_literals;

// How long a test waits for what it checks. The machine may be busy with other builds: be generous, the
// wait ends as soon as the condition holds.
inline constexpr std::chrono::milliseconds kPatience = 20s;

// Checks `condition` until it holds or `limit` has passed, `every` apart; whether it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = kPatience,
               std::chrono::milliseconds every = 100ms);

// A private Xvfb, started with -noreset so that it survives its clients, stopped on destruction.
class XServer {
public:
    explicit XServer(const std::string& screen = "1024x768x24", const std::vector<std::string>& extra = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool Running() const { return pid_ > 0 && !display_.empty(); }
    const std::string& Display() const { return display_; }
    // Ends the server at once, as a crash or the end of a session does: every client's connection breaks
    // (the test's own screen connection is closed first).
    void Kill();
    // The test's own connection for reading the screen, opened at first use.
    const ScreenReader& Screen() const;

private:
    int pid_ = -1;
    std::string display_;
    mutable std::unique_ptr<ScreenReader> screen_;
};

struct Result {
    int status = -1; // exit status, or -1 when it did not end in time
    std::string output;
};

// Where a started program's standard error goes: a file that the test reads, or a pipe whose reader has gone
// already (a pager or a launcher's log that has ended), where every write fails.
enum class ErrorOutput { File, PipeNobodyReads };

// A program started with an argument vector and its own environment additions.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            ErrorOutput errors = ErrorOutput::File);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // Its exit status, or nullopt if it is still running after `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    bool Running();
    void Signal(int sig);
    int Pid() const { return pid_; }
    std::string Stderr() const;

private:
    int pid_ = -1;
    std::optional<int> status_;
    std::string errFile_;
};

// Runs a helper (xdotool, import, ...) to its end and returns what it printed.
Result Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
           std::chrono::milliseconds timeout = 20s);
// Whether `program` is an executable in one of $PATH's folders (for cases that need an optional tool).
bool OnPath(const std::string& program);

// Puts each keysym (xmodmap's names: "Cyrillic_zhe") on a keycode that has none, for as long as the server
// runs, as a keyboard layout holds its letters; whether it could. xdotool would otherwise lend a keycode to
// each such character only while it types it, and a program that reads the keymap after the key was given
// back sees no character at all.
bool MapOnSpareKeys(const std::string& display, const std::vector<std::string>& keysyms);

// The program under test with a private Windows directory and no sound card.
class Saver {
public:
    explicit Saver(const XServer& x);
    ~Saver();
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
    std::map<std::string, std::string> Env() const;
    std::unique_ptr<Process> Start(const std::vector<std::string>& arguments,
                                   ErrorOutput errors = ErrorOutput::File) const;
    // The settings dialog ("/c") with the pointer over it, once it has the keyboard. Test failures when its
    // window does not show.
    std::unique_ptr<Process> StartSettings() const;
    void Ini(const std::string& text) const { dir.Write("control.ini", text); }
    std::string Log() const { return dir.Read("VSS.LOG"); }

    // The first visible window of the program, waited for up to `timeout`.
    std::optional<std::string> WaitForWindow(std::chrono::milliseconds timeout = kPatience) const;
    std::optional<std::string> FindWindow() const;
    // The first visible window whose name matches `pattern` (a regular expression), waited for.
    std::optional<std::string> WaitForWindowNamed(const std::string& pattern,
                                                  std::chrono::milliseconds timeout = kPatience) const;
    std::optional<std::string> FindWindowNamed(const std::string& pattern) const;
    // The saver's window, once it shows the face (or the plain background alone, where the picture has begun
    // below the bottom edge) and has handled what came before: it has painted and gone topmost, so it holds
    // the keyboard and takes input. Says on standard error what it waited for in vain.
    std::optional<std::string> WaitForFace(std::chrono::milliseconds timeout = kPatience) const;
    // Waits until the second picture's wait (Time4Pic2, muted) has begun after an edge: the hurt face shows
    // (the only face with red in it), or, where the first edge came with the picture cut off by the bottom
    // of the screen (it starts at a random height), nothing moves for a second, when otherwise the face
    // moves every tick. Whether it began.
    bool WaitForTheSecondPicturesWait(std::chrono::milliseconds timeout = kPatience) const;
    // Waits until the program has handled every event sent to it before the call (WaitForEventsHandled in
    // XQuery.h), asking whichever window it shows: its saver window is made anew when it goes topmost.
    bool WaitForEventsHandled(std::chrono::milliseconds timeout = kPatience) const;
    // Waits until the log holds `line`; whether it did.
    bool WaitForLog(const std::string& line, std::chrono::milliseconds timeout = kPatience) const;
    // Outer geometry of a window: x, y, width, height.
    std::vector<int> Geometry(const std::string& window) const;
    // The geometry once it reads the same twice in a row: the window has been placed and sized.
    std::vector<int> WaitForSettledGeometry(const std::string& window) const;
    // The whole screen, read over the test's own X connection.
    QImage Screenshot() const;
    // Waits until pixels near `colour` cover more than `percent` % of the screen; whether they did. `seen`
    // gets the last count.
    bool WaitForScreenCovered(QRgb colour, int percent, int* seen = nullptr) const;
    // Waits until the screen has read the same for `quiet` (sampled every few milliseconds); whether it did
    // before `timeout`. `still` gets the last screen. Standing still shows only as a screen that does not
    // change: keep `quiet` long against what would change it (a tick is 10 ms).
    bool WaitForStillScreen(std::chrono::milliseconds quiet, QImage* still = nullptr,
                            std::chrono::milliseconds timeout = kPatience) const;
    // The same for the part of the screen at `area` (the whole screen for a null rectangle); `still` gets
    // that part.
    bool WaitForStillArea(const QRect& area, std::chrono::milliseconds quiet, QImage* still = nullptr,
                          std::chrono::milliseconds timeout = kPatience) const;
    Result Xdotool(const std::vector<std::string>& arguments) const;
    // What xprop prints for `property` of `window`.
    std::string Property(const std::string& window, const std::string& property) const;

    TempDir dir;
    std::map<std::string, std::string> extraEnv;
    std::string binary = VEMOSSS_BINARY; // the program under test

private:
    const XServer& x_;
};

// How many pixels of `image` in `area` are close to `colour`.
int CountNear(const QImage& image, const QRect& area, QRgb colour, int tolerance = 24);

// Writes a true-colour BMP of one colour, `side` pixels square (an even number), row by row.
bool WriteLargeBmp(const std::string& path, int side, QRgb colour);
// Bright, saturated pixels: the neon lines of the built-in faces.
QRect NeonBounds(const QImage& image);
// The bounds of the pixels of `image` close to `colour`.
QRect BoundsNear(const QImage& image, QRgb colour, int tolerance);
// The saver starts its picture at a random row of the whole screen's height, so that it may begin cut off
// by the bottom edge: whether `shown`, the part of a picture on `screen`, reaches the bottom row.
bool CutOffAtTheBottom(const QImage& screen, const QRect& shown);
// Every pixel of `screen` alike: a saver's plain background alone, its picture out of sight.
bool OneColour(const QImage& screen);

} // namespace e2e
