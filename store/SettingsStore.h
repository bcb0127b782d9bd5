// Access to control.ini, where every setting of the saver lives.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kSaverSection = "Screen Saver.Vemo's";
inline constexpr std::string_view kIniFile = "control.ini";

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

// A key of the saver's own section.
inline std::string ReadSetting(std::string_view key) {
    return ReadIniString(kSaverSection, key, kIniFile);
}

// The animation speeds the settings dialog offers, in pixels per step.
inline constexpr int kSlowestSpeed = 1;
inline constexpr int kFastestSpeed = 50;
