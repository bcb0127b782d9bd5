// The event log: one dated line per event, followed by an empty line.
#pragma once

#include "platform/interface/Platform.h"

#include <functional>
#include <string>
#include <string_view>

// "mm-dd-yyyy - hh:mm:ss - message" and CR LF.
std::string FormatLogLine(const platform::LocalTime& when, std::string_view message);

// Appends the line for `message` to "Log File", or to VSS.LOG in the Windows directory. A log that cannot be
// written is skipped; standard error says why.
void WriteLogLine(std::string_view message);

// The stored "Log File", or VSS.LOG in the Windows directory when it is empty or missing.
std::string LogFilePath();

// The Windows directory, always ending in the directory separator.
std::string WindowsDirWithSlash();

// WriteLogLine, when "Keep Log" is exactly "True" at this moment.
void LogIfKept(std::string_view message);

// LogIfKept for `message` decided now and written when called, with the time of the call: for an ending
// that cannot read the settings (another thread's). Empty when "Keep Log" is not "True".
std::function<void()> LogLineForLater(std::string_view message);
