// The program's entry: the command-line switch decides between the saver and its settings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Hosted: the saver drawing into another program's window, as a screen-saver daemon starts it.
enum class StartMode { Saver, Settings, Hosted, Nothing };

// "/s", "/S" or empty: the saver; "/c", "/C": the settings; a host window (below): the hosted saver;
// anything else: nothing. Exact, whole-string match.
StartMode DispatchArgument(std::string_view arguments);

// "--root" or "-root": 0, the daemon's window or the root window; "--window-id ID" or "-window-id ID" with
// ID decimal or 0x hexadecimal: that window. Nothing for any other argument string.
std::optional<std::uint32_t> HostWindowArgument(std::string_view arguments);

// The argument string as Windows passes it: everything after the program name.
std::string ArgumentString(int argc, char** argv);

// Logs the start and opens the saver window or the settings dialog. `startWindows` runs first when a window
// is about to open. Returns the mode it started.
StartMode EntryRoutine(std::string_view arguments, const std::function<void(StartMode)>& startWindows);
