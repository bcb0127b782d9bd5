/*
 * Passes reads and writes of a settings file to the Windows profile calls and groups writes into a
 * batch. Constructing an IniWriteBatch opens the batch at the platform. Either Commit or the
 * destructor then ends it, and open_ tells whether that is still to be done.
 */
#include "store/SettingsStore.h"

#include "platform/interface/WindowsApi.h"

std::string ReadIniString(std::string_view section, std::string_view key, std::string_view file) {
    char buffer[kLongestIniValue + 1] = {};
    int n = win::GetPrivateProfileString(section, key, "", buffer, sizeof buffer, file);
    return std::string(buffer, static_cast<std::size_t>(n));
}

int WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                   std::string_view file) {
    return win::WritePrivateProfileString(section, key, value, file);
}

int WriteIniString(std::string_view section, std::string_view key, long value, std::string_view file) {
    return WriteIniString(section, key, std::to_string(value), file);
}

int ReadIniInt(std::string_view section, std::string_view key, int def, std::string_view file) {
    return win::GetPrivateProfileInt(section, key, def, file);
}

IniWriteBatch::IniWriteBatch() {
    platform::Current().BeginProfileWrites();
}

IniWriteBatch::~IniWriteBatch() {
    if (open_) platform::Current().DiscardProfileWrites();
}

int IniWriteBatch::Commit() {
    if (!open_) return 1;
    // Cleared before the call, so that the destructor discards nothing after a commit, even a
    // failed one.
    open_ = false;
    return platform::Current().CommitProfileWrites();
}
