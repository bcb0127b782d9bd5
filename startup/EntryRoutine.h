// The program's entry: the command-line switch decides between the saver and its settings.
#pragma once

#include <functional>
#include <string>
#include <string_view>

enum class StartMode { Saver, Settings, Nothing };

// "/s", "/S" or empty: the saver; "/c", "/C": the settings; anything else: nothing. Exact, whole-string
// match.
StartMode DispatchArgument(std::string_view arguments);

// The argument string as Windows passes it: everything after the program name.
std::string ArgumentString(int argc, char** argv);

// Logs the start and opens the saver window or the settings dialog. `startWindows` runs first when a window
// is about to open. Returns the mode it started.
StartMode EntryRoutine(std::string_view arguments, const std::function<void(StartMode)>& startWindows);
