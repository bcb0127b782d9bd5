/*
 * Turns the stored text of a setting into what the saver and the dialog act on. The text comes
 * through ReadSetting, except in IsOnAsNumber, which asks the profile for an integer. Words are
 * compared exactly, while numbers go through Val and, where whole ones are needed, CInt or CLng.
 */
#include "store/SettingReadings.h"

#include "store/SettingsStore.h"
#include "store/ValueNumbers.h"

#include <algorithm>

FlagState ReadFlag(const FlagSetting& flag) {
    const std::string text = ReadSetting(flag);
    if (text.empty()) return FlagState::Missing;
    if (text == flag.on) return FlagState::On;
    if (text == flag.off) return FlagState::Off;
    return FlagState::Other;
}

bool IsOn(const FlagSetting& flag) {
    return ReadSetting(flag) == flag.on;
}

bool IsOnAsNumber(const FlagSetting& flag) {
    return ReadIniInt(flag.section, flag.name, 0, kIniFile) == CInt(Val(flag.on));
}

double ReadNumber(const NumberSetting& number) {
    return Val(ReadSetting(number));
}

int ReadWholeNumber(const NumberSetting& number) {
    // Zero is replaced before the clamp, which would otherwise raise it to the lowest. With
    // kSpeed, "0.4" rounds to 0 and gives 5, "-3" gives 1 and "80" gives 50.
    int whole = CInt(ReadNumber(number));
    if (whole == 0) whole = number.whenZero;
    // A value edited by hand beyond what the dialog offers would send the picture off the screen for good.
    return std::clamp(whole, number.range.lowest, number.range.highest);
}

std::string ReadTextAtLeastLowest(const NumberSetting& number) {
    std::string text = ReadSetting(number);
    if (Val(text) < number.range.lowest) text = std::to_string(number.range.lowest);
    return text;
}

std::optional<std::string> ReadFileName(const FileSetting& file) {
    std::string name = ReadSetting(file);
    if (name.empty() || name == file.noFile) name = file.whenNone;
    if (name.empty()) return std::nullopt;
    return name;
}

ColourReading ReadColour(const ColourSetting& colour) {
    const std::string text = ReadSetting(colour);
    ColourReading reading;
    if (text == colour.pattern) reading.kind = ColourReading::Kind::Pattern;
    if (text == colour.noColour) reading.kind = ColourReading::Kind::NoColour;
    // Read whatever the kind: either word gives 0 and so no rgb, as does a plain "0". The mask
    // keeps the low 24 bits, so "-1" gives 0xFFFFFF.
    if (const double number = Val(text); number != 0)
        reading.rgb = static_cast<std::uint32_t>(CLng(number)) & 0xFFFFFFu;
    return reading;
}
