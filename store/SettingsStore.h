// Access to control.ini, where every setting of the saver lives.
#pragma once

#include "store/SettingKeys.h"

#include <string>
#include <string_view>

// The value, or the empty text when the section or key is missing; at most 254 characters.
std::string ReadIniString(std::string_view section, std::string_view key, std::string_view file);
// Non-zero on success.
int WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                   std::string_view file);
int WriteIniString(std::string_view section, std::string_view key, long value, std::string_view file);
int ReadIniInt(std::string_view section, std::string_view key, int def, std::string_view file);

// The writes made while it is open reach each settings file in one replacement: at Commit, or when it
// ends without one (a save that stops early keeps what it wrote until then).
class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;
    // Non-zero on success; on failure no file has changed.
    int Commit();

private:
    bool open_ = true;
};

// A setting of control.ini, read and written by its key.
inline std::string ReadSetting(const SettingKey& key) {
    return ReadIniString(key.section, key.name, kIniFile);
}
inline int WriteSetting(const SettingKey& key, std::string_view value) {
    return WriteIniString(key.section, key.name, value, kIniFile);
}
