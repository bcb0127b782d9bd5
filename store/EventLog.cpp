/*
 * Builds stamped lines and appends them to the log file. WriteLogLine does not look at the
 * keep-log setting, so its caller must; LogIfKept checks it first, and LogLineForLater settles
 * setting and path now but writes later. A failed write is reported and the program carries on.
 */
#include "store/EventLog.h"

#include "platform/interface/WindowsApi.h"
#include "store/SettingReadings.h"

#include <cstdio>

std::string FormatLogLine(const platform::LocalTime& t, std::string_view message) {
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d - %02d:%02d:%02d - ", t.month, t.day, t.year, t.hour,
                  t.minute, t.second);
    std::string line(stamp);
    line.append(message);
    line.append("\r\n");
    return line;
}

std::string WindowsDirWithSlash() {
    // Linux paths outgrow the 255 characters of a Windows 3.x buffer.
    char buffer[4096] = {};
    int n = win::GetWindowsDirectory(buffer, sizeof buffer);
    // A length that reaches the buffer's size means the path did not fit; it is dropped and the
    // result is "/".
    if (n >= static_cast<int>(sizeof buffer)) n = 0;
    std::string dir(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string LogFilePath() {
    return ReadFileName(setting::kLogFile)
        .value_or(WindowsDirWithSlash() + std::string(setting::kDefaultLogFile));
}

namespace {

// One line, stamped now, and the empty line after it.
void AppendLogLine(const std::string& file, std::string_view message) {
    const std::string line = FormatLogLine(platform::Current().Now(), message);
    if (platform::Status written = platform::Current().AppendToFile(file, line + "\r\n"); !written)
        platform::Current().ReportProblem("event log not written: " + written.reason());
}

} // namespace

void WriteLogLine(std::string_view message) {
    AppendLogLine(LogFilePath(), message);
}

void LogIfKept(std::string_view message) {
    if (IsOn(setting::kKeepLog)) WriteLogLine(message);
}

// The result is empty when no log is kept, so test it before calling. The message is copied
// because the view may not last; the time stamp is taken at the call.
std::function<void()> LogLineForLater(std::string_view message) {
    if (!IsOn(setting::kKeepLog)) return {};
    return [file = LogFilePath(), message = std::string(message)] { AppendLogLine(file, message); };
}
