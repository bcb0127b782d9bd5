// The program's entry: the command-line switch decides between the saver and its settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct Saver;
class SettingsDialog;

// Hosted: the saver drawing into another program's window, as a screen-saver daemon starts it. Refused: the
// hosted saver asked for with a window id that names no window, an error.
enum class StartMode { Saver, Settings, Hosted, Nothing, Refused };

// "/s", "/S" or empty: the saver; "/c", "/C": the settings; a host window (below): the hosted saver;
// anything else: nothing. Exact, whole-string match.
StartMode DispatchArgument(std::string_view arguments);

// "--root" or "-root": 0, the daemon's window or the root window; "--window-id ID" or "-window-id ID" with
// ID decimal or 0x hexadecimal: that window. Nothing for any other argument string.
std::optional<std::uint32_t> HostWindowArgument(std::string_view arguments);
// Why "--window-id" (or "-window-id") is followed by no usable window id, alone or with one that is not a
// number, is 0 or is out of range. Nothing for any other argument string.
std::optional<std::string> HostWindowProblem(std::string_view arguments);

// The argument string as Windows passes it: everything after the program name.
std::string ArgumentString(int argc, char** argv);

// What the entry routine opened. Its caller owns it for as long as the program runs; `saver` is set as soon
// as the saver window has loaded, before start-up lets messages run.
struct Opened {
    Opened();
    ~Opened();
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    std::unique_ptr<Saver> saver;
    std::unique_ptr<SettingsDialog> settings;
};

// Logs the start and opens the saver window or the settings dialog into `opened`. `startWindows` runs first
// when a window is about to open, `started` once the start is logged and before the window opens. Returns
// the mode it started.
StartMode EntryRoutine(std::string_view arguments, Opened& opened,
                       const std::function<void(StartMode)>& startWindows,
                       const std::function<void(StartMode)>& started = {});
