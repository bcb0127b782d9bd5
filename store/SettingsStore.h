// Access to control.ini, where every setting of the saver lives.
#pragma once

#include "store/SettingKeys.h"

#include <string>
#include <string_view>

// The most a read gives back of a value: a longer one comes back cut.
inline constexpr std::size_t kLongestIniValue = 254;

// The value, or the empty text when the section or key is missing; at most kLongestIniValue characters.
std::string ReadIniString(std::string_view section, std::string_view key, std::string_view file);
// Non-zero on success. A value with a line break is refused, as is one that carries a character the file
// cannot hold.
[[nodiscard]] int WriteIniString(std::string_view section, std::string_view key, std::string_view value,
                                 std::string_view file);
[[nodiscard]] int WriteIniString(std::string_view section, std::string_view key, long value,
                                 std::string_view file);
int ReadIniInt(std::string_view section, std::string_view key, int def, std::string_view file);

// The writes made while it is open reach each settings file in one replacement, at Commit. A batch that
// ends without a Commit writes nothing, so that no write's result goes unseen.
class IniWriteBatch {
public:
    IniWriteBatch();
    ~IniWriteBatch();
    IniWriteBatch(const IniWriteBatch&) = delete;
    IniWriteBatch& operator=(const IniWriteBatch&) = delete;
    // Non-zero on success; on failure (a write of the batch failed too) no file has changed.
    [[nodiscard]] int Commit();

private:
    bool open_ = true;
};

// A setting of control.ini, read and written by its key, as the text stored; store/SettingReadings.h reads
// what the text stands for.
inline std::string ReadSetting(const SettingKey& key) {
    return ReadIniString(key.section, key.name, kIniFile);
}
[[nodiscard]] inline int WriteSetting(const SettingKey& key, std::string_view value) {
    return WriteIniString(key.section, key.name, value, kIniFile);
}
