// Each setting read the way its reader takes it, in one call: the words, numbers and files of
// store/SettingKeys.h turned into what the saver and the dialog act on. Every reading asks control.ini
// again, so a value written a moment ago is seen.
#pragma once

#include "store/SettingKeys.h"
#include "store/SettingsStore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class FlagState { On, Off, Missing, Other };

// Which of the two words the value is, exactly (case-sensitive); an empty value is Missing.
FlagState ReadFlag(const FlagSetting& flag);
// The value is exactly the on word.
bool IsOn(const FlagSetting& flag);
// The profile's integer reading of the value is the on word's number; missing is off.
bool IsOnAsNumber(const FlagSetting& flag);

// The choice a word stands for, and the word a choice is written as.
template <typename Choice, std::size_t N>
constexpr std::optional<Choice> ChoiceNamed(const ChoiceSetting<Choice, N>& setting, std::string_view word) {
    for (const auto& [name, choice] : setting.words)
        if (name == word) return choice;
    return std::nullopt;
}
template <typename Choice, std::size_t N>
constexpr std::string_view WordFor(const ChoiceSetting<Choice, N>& setting, Choice choice) {
    for (const auto& [name, named] : setting.words)
        if (named == choice) return name;
    return {};
}

// The choice whose word the value is, exactly.
template <typename Choice, std::size_t N>
std::optional<Choice> ReadChoice(const ChoiceSetting<Choice, N>& setting) {
    return ChoiceNamed(setting, ReadSetting(setting));
}

// The number the value begins with: leading blanks skipped, a sign, digits, a decimal point; 0 for a
// missing value or one that begins with anything else.
double ReadNumber(const NumberSetting& number);
// The saver's whole number: rounded (halves to even), zero taken as the setting's `whenZero`, then kept in
// its range.
int ReadWholeNumber(const NumberSetting& number);
// The dialog's text: the value as stored, or the lowest of the range when its number is below it.
std::string ReadTextAtLeastLowest(const NumberSetting& number);

// The file named, or the setting's `whenNone` when the value is empty or its no-file word; nothing when that
// is empty too.
std::optional<std::string> ReadFileName(const FileSetting& file);

struct ColourReading {
    enum class Kind { Number, Pattern, NoColour } kind = Kind::Number;
    // The RGB colour, when the number the value begins with is not 0.
    std::optional<std::uint32_t> rgb;
};
ColourReading ReadColour(const ColourSetting& colour);
