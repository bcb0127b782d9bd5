/*
 * Compares stored text with what the typed readers make of it: flags, numbers, file names, choice
 * words and colours. Every table row installs its own fake platform, puts its value in through
 * Store and then calls the readers for that key, so no row sees the value of another. SCOPED_TRACE
 * adds the key or the value to a failure, since one test runs many rows. Several readers may look
 * at the same text and differ on purpose, which is why some rows carry more than one expected
 * result.
 */
#include "store/SettingReadings.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A stored value, or none: the key absent from the section.
using Stored = std::optional<std::string>;

// Leaves the key out altogether when there is no value, so that a missing key and an empty value
// are tested as separate inputs.
void Store(fake::Platform& sys, const SettingKey& key, const Stored& value) {
    if (value) sys.SetSetting(std::string(key.name), *value);
}

// The quotes let a trace tell an empty value from a missing one and make leading blanks visible.
std::string Shown(const Stored& value) {
    return value ? "\"" + *value + "\"" : "missing";
}

// The state has four outcomes, because text that is neither of the flag's two words is kept apart
// from a missing value. The field asNumber is compared only in the rows for kPWProtected and is a
// mere filler in the others.
struct FlagCase {
    FlagSetting flag;
    Stored value;
    FlagState state;
    bool asNumber; // the password store's reading, for "PWProtected"
};

TEST(SettingReadings, FlagsAreTheirTwoWordsExactly) {
    using enum FlagState;
    // The words belong to the setting: "1" and "0" for kPWProtected, "True" and "False" for the
    // others. ReadFlag compares the whole text, whereas IsOnAsNumber takes the number the text
    // begins with and asks whether it is 1. So "1abc" and "01" are Other as a flag yet on as a
    // number, while "2" and "-1" are on in neither reading. In the last row 4294967297 is 2^32 +
    // 1, which leaves 1.
    const std::vector<FlagCase> cases = {
        {setting::kMute, std::nullopt, Missing, false},
        {setting::kMute, "", Missing, false},
        {setting::kMute, "True", On, false},
        {setting::kMute, "False", Off, false},
        {setting::kMute, "true", Other, false},
        {setting::kMute, "yes", Other, false},
        {setting::kMute, "1", Other, false},
        {setting::kIgnoreMouse, std::nullopt, Missing, false},
        {setting::kIgnoreMouse, "True", On, false},
        {setting::kIgnoreMouse, "TRUE", Other, false},
        {setting::kIgnoreKeyboard, "True", On, false},
        {setting::kIgnoreKeyboard, "False", Off, false},
        {setting::kIgnoreKeyboard, "Truely", Other, false},
        {setting::kKeepLog, std::nullopt, Missing, false},
        {setting::kKeepLog, "True", On, false},
        {setting::kKeepLog, "True.", Other, false},
        {setting::kKeepLog, "false", Other, false},
        {setting::kPWProtected, std::nullopt, Missing, false},
        {setting::kPWProtected, "", Missing, false},
        {setting::kPWProtected, "1", On, true},
        {setting::kPWProtected, "0", Off, false},
        {setting::kPWProtected, "True", Other, false},
        {setting::kPWProtected, "2", Other, false},
        {setting::kPWProtected, "01", Other, true},
        {setting::kPWProtected, "1abc", Other, true},
        {setting::kPWProtected, "0x1", Other, true},
        {setting::kPWProtected, "-1", Other, false},
        {setting::kPWProtected, "4294967297", Other, true}, // the profile's digits run modulo 2^32
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(std::string(c.flag.name) + " " + Shown(c.value));
        fake::Installed f;
        Store(f.sys, c.flag, c.value);
        EXPECT_EQ(ReadFlag(c.flag), c.state);
        // Only On counts as on; Other is treated like Off here, not like a guess at what was
        // meant.
        EXPECT_EQ(IsOn(c.flag), c.state == On);
        if (c.flag.name == setting::kPWProtected.name) {
            EXPECT_EQ(IsOnAsNumber(c.flag), c.asNumber);
        }
    }
}

// One stored text with its three readings: the plain number, the whole number after rounding and
// limits, and the text for the dialog.
struct NumberCase {
    NumberSetting number;
    Stored value;
    double read;
    int whole;
    std::string text; // the dialog's text
};

TEST(SettingReadings, NumbersAreWhatTheTextBeginsWith) {
    const NumberSetting speed = setting::kSpeed, seconds = setting::kTime4Pic2;
    // Whole numbers are rounded first, then a speed of 0 becomes 5, then the limits apply: 1 to 50
    // for speed, 1 to 60 for seconds. So "0.5" rounds to 0 and gives 5, while "-3" is not 0 and is
    // raised to 1. Halves go to the even side: "1.5" and "2.5" both give 2, and "3.5" gives 4. The
    // dialog text becomes "1" when the number is below 1 and is otherwise left untouched, even
    // above the limit: "51" stays "51" although the whole number is 50. An exponent is not read,
    // so "1e3" is 1.
    const std::vector<NumberCase> cases = {
        // The saver runs a missing, blank, zero or unreadable speed at 5.
        {speed, std::nullopt, 0, 5, "1"},
        {speed, "", 0, 5, "1"},
        {speed, "0", 0, 5, "1"},
        {speed, "abc", 0, 5, "1"},
        {speed, "0.4", 0.4, 5, "1"},
        {speed, "0.5", 0.5, 5, "1"}, // halves go to the even neighbour: 0
        {speed, "1", 1, 1, "1"},
        {speed, "1.5", 1.5, 2, "1.5"},
        {speed, "2.5", 2.5, 2, "2.5"},
        {speed, "7 pixels", 7, 7, "7 pixels"},
        {speed, "  12", 12, 12, "  12"}, // leading blanks are skipped
        {speed, "50", 50, 50, "50"},
        {speed, "51", 51, 50, "51"},
        {speed, "-3", -3, 1, "1"},
        {speed, "+9", 9, 9, "+9"},
        {speed, "99999999999999999999", 1e20, 50, "99999999999999999999"},
        {speed, "1e3", 1, 1, "1e3"},
        // Seconds: the saver waits the number read as it is; the dialog raises it to 1.
        {seconds, std::nullopt, 0, 1, "1"},
        {seconds, "0", 0, 1, "1"},
        {seconds, "0.9", 0.9, 1, "1"},
        {seconds, "1", 1, 1, "1"},
        {seconds, "3.5", 3.5, 4, "3.5"},
        {seconds, "60", 60, 60, "60"},
        {seconds, "61", 61, 60, "61"},
        {seconds, "-2", -2, 1, "1"},
        {seconds, "4 s", 4, 4, "4 s"},
        {seconds, "s4", 0, 1, "1"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(std::string(c.number.name) + " " + Shown(c.value));
        fake::Installed f;
        Store(f.sys, c.number, c.value);
        EXPECT_DOUBLE_EQ(ReadNumber(c.number), c.read);
        EXPECT_EQ(ReadWholeNumber(c.number), c.whole);
        EXPECT_EQ(ReadTextAtLeastLowest(c.number), c.text);
    }
}

// A name without a value means that no file is chosen.
struct FileCase {
    FileSetting file;
    Stored value;
    std::optional<std::string> name;
};

TEST(SettingReadings, FilesAreNamedUnlessEmptyOrTheirNoFileWord) {
    // What stands for "no file" differs by setting: "0" for the two pictures, a full sentence for
    // the pattern file. For the sound "0" is an ordinary name, and a missing or empty value falls
    // back to "ow!.wav", so it is never without a file here. The match is exact, which makes "00"
    // and the sentence in lower case into file names.
    const std::vector<FileCase> cases = {
        {setting::kPicture, std::nullopt, std::nullopt},
        {setting::kPicture, "", std::nullopt},
        {setting::kPicture, "0", std::nullopt},
        {setting::kPicture, "00", "00"},
        {setting::kPicture, "/pictures/a.bmp", "/pictures/a.bmp"},
        {setting::kPicture2, "0", std::nullopt},
        {setting::kPicture2, "/pictures/b.bmp", "/pictures/b.bmp"},
        {setting::kSound, std::nullopt, "ow!.wav"},
        {setting::kSound, "", "ow!.wav"},
        {setting::kSound, "0", "0"},
        {setting::kSound, "/sounds/x.wav", "/sounds/x.wav"},
        {setting::kPatternFile, std::nullopt, std::nullopt},
        {setting::kPatternFile, "No background picture selected", std::nullopt},
        {setting::kPatternFile, "no background picture selected", "no background picture selected"},
        {setting::kPatternFile, "/pictures/tile.bmp", "/pictures/tile.bmp"},
        {setting::kLogFile, std::nullopt, std::nullopt},
        {setting::kLogFile, "", std::nullopt},
        {setting::kLogFile, "my.log", "my.log"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(std::string(c.file.name) + " " + Shown(c.value));
        fake::Installed f;
        Store(f.sys, c.file, c.value);
        EXPECT_EQ(ReadFileName(c.file), c.name);
    }
}

TEST(SettingReadings, ChoicesAreTheirWordsExactly) {
    // A word in another case, with something added or not in the list gives no value, the same as
    // a missing key; the reader itself picks no default.
    const std::vector<std::pair<Stored, std::optional<MethodChoice>>> methods = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"Horizontal", MethodChoice::Horizontal},
        {"Vertical", MethodChoice::Vertical},
        {"Random", MethodChoice::Random},
        {"Bounce", MethodChoice::Bounce},
        {"bounce", std::nullopt},
        {"Bounce!", std::nullopt},
        {"Diagonal", std::nullopt},
    };
    for (const auto& [value, method] : methods) {
        SCOPED_TRACE(Shown(value));
        fake::Installed f;
        Store(f.sys, setting::kMethod, value);
        EXPECT_EQ(ReadChoice(setting::kMethod), method);
    }
    // The stored word "None" is a choice of its own and differs from having no value, which stands
    // for missing or unknown text.
    const std::vector<std::pair<Stored, std::optional<MusicChoice>>> musics = {
        {std::nullopt, std::nullopt}, {"MIDI", MusicChoice::Midi},   {"CD Audio", MusicChoice::CdAudio},
        {"None", MusicChoice::None},  {"Other", MusicChoice::Other}, {"midi", std::nullopt},
        {"CD audio", std::nullopt},   {"WAV", std::nullopt},
    };
    for (const auto& [value, music] : musics) {
        SCOPED_TRACE(Shown(value));
        fake::Installed f;
        Store(f.sys, setting::kBackgroundMusic, value);
        EXPECT_EQ(ReadChoice(setting::kBackgroundMusic), music);
    }
}

TEST(SettingReadings, EveryChoiceIsWrittenAsTheWordThatReadsBackAsIt) {
    for (MethodChoice method :
         {MethodChoice::Horizontal, MethodChoice::Vertical, MethodChoice::Random, MethodChoice::Bounce})
        EXPECT_EQ(ChoiceNamed(setting::kMethod, WordFor(setting::kMethod, method)), method);
    for (MusicChoice music : {MusicChoice::Midi, MusicChoice::CdAudio, MusicChoice::None, MusicChoice::Other})
        EXPECT_EQ(ChoiceNamed(setting::kBackgroundMusic, WordFor(setting::kBackgroundMusic, music)), music);
    // The round trip above would still hold if a word were changed for reading and writing alike,
    // so two of the stored words are pinned here.
    EXPECT_EQ(WordFor(setting::kBackgroundMusic, MusicChoice::Other), "Other");
    EXPECT_EQ(WordFor(setting::kMethod, MethodChoice::Bounce), "Bounce");
}

// The colour has no value for the two word kinds, and also for a number that reads as 0, which
// leaves the colour unset instead of making it black.
struct ColourCase {
    Stored value;
    ColourReading::Kind kind;
    std::optional<std::uint32_t> rgb;
};

TEST(SettingReadings, ColoursAreANumberOrOneOfTheirWords) {
    using enum ColourReading::Kind;
    // Text that is neither of the two words is read as a number, so "pattern" in lower case is a
    // Number that reads as 0 and sets nothing. 16777216 is 2^24, whose low three bytes are 0, so
    // it gives black, unlike a stored "0". The row of fourteen nines shows that the value is
    // limited to 32 bits before it is cut to three bytes: cutting alone would leave 0x7A3FFF, not
    // 0xFFFFFF.
    const std::vector<ColourCase> cases = {
        {std::nullopt, Number, std::nullopt},
        {"", Number, std::nullopt},
        {"0", Number, std::nullopt},
        {"255", Number, 0xFFu},
        {"8421504", Number, 0x808080u},
        {"12 blue", Number, 12u},
        {"0.4", Number, 0u},      // a number that is not 0 sets the colour, though it rounds to black
        {"16777216", Number, 0u}, // only the colour's three bytes count
        {"16777217", Number, 1u},
        {"-1", Number, 0xFFFFFFu},
        {"99999999999999", Number, 0xFFFFFFu}, // the whole number is kept in 32 bits first
        {"Pattern", Pattern, std::nullopt},
        {"pattern", Number, std::nullopt},
        {"No background colour selected", NoColour, std::nullopt},
        {"No background color selected", Number, std::nullopt},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(Shown(c.value));
        fake::Installed f;
        Store(f.sys, setting::kColour, c.value);
        const ColourReading reading = ReadColour(setting::kColour);
        EXPECT_EQ(reading.kind, c.kind);
        EXPECT_EQ(reading.rgb, c.rgb);
    }
}

// Readings must not be cached: both settings change on one platform, and the next call has to see
// the new value.
TEST(SettingReadings, EachReadingAsksTheFileAgain) {
    fake::Installed f;
    f.sys.SetSetting("Speed", "9");
    EXPECT_EQ(ReadWholeNumber(setting::kSpeed), 9);
    f.sys.SetSetting("Speed", "12");
    EXPECT_EQ(ReadWholeNumber(setting::kSpeed), 12);
    f.sys.SetSetting("Keep Log", "True");
    EXPECT_TRUE(IsOn(setting::kKeepLog));
    f.sys.SetSetting("Keep Log", "False");
    EXPECT_FALSE(IsOn(setting::kKeepLog));
}

} // namespace
