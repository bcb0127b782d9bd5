// The settings dialog's decisions, apart from its controls: what opening shows for the stored settings, and
// what saving writes for what the controls hold. Texts are the bytes control.ini holds.
#pragma once

#include "store/SettingKeys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The speed box takes two characters.
inline constexpr std::size_t kSpeedBoxLength = 2;

// What opening puts in the controls, in the order it does so. An empty optional leaves the control as it is.
struct OptionsShown {
    std::string speedText;
    std::string pictureCaption;
    bool useDefaults = false; // no stored picture: the defaults box is checked after the caption is shown
    bool passwordProtected = false;
    std::optional<std::string> picture2Caption;
    std::optional<std::string> soundCaption;
    bool mute = false;
    std::optional<MethodChoice> method;
    std::optional<MusicChoice> music;
    std::string musicFileCaption;
    std::string secondsText;
    std::optional<std::uint32_t> swatchColour; // the background colour, on the swatch's text colour
    std::optional<std::string> patternCaption; // a background picture: its name in white on black
    bool ignoreMouse = false;
    bool ignoreKeyboard = false;
    bool keepLog = false;
};

OptionsShown ReadOptionsShown();

// What the controls hold when the options are saved.
struct OptionsEdited {
    double speed = 0;
    double seconds = 0;
    bool useDefaults = false;
    std::string pictureCaption, picture2Caption, soundCaption;
    bool passwordProtected = false;
    bool mute = false;
    MethodChoice method = MethodChoice::Horizontal;
    std::uint32_t swatchColour = 0;
    std::string swatchCaption;
    bool ignoreMouse = false;
    bool ignoreKeyboard = false;
    std::string musicFileCaption;
    MusicChoice music = MusicChoice::None;
    bool keepLog = false;
};

enum class SaveOutcome { Saved, OutOfRange, NotWritten };

// Writes every option, in one replacement of control.ini. A speed out of range writes nothing; seconds out
// of range stop the writes there, keeping the ones made before. NotWritten when a write failed: then
// nothing has changed.
SaveOutcome WriteOptions(const OptionsEdited& options);

// Cancel and the Close command are refused for a speed below the range, or above it after an edit.
bool SpeedRefusesLeaving(double speed, bool optionsChanged);

// The number a box shows for a value: as short as it can be, up to 15 significant digits.
std::string NumberText(double value);
// The bound a box's number is brought back to when it leaves the range.
std::optional<int> BoundFor(double value, SettingRange range);

// The three file captions after the defaults box is checked or cleared.
struct FileCaptions {
    std::string_view picture, picture2, sound;
};
FileCaptions CaptionsForDefaults(bool useDefaults);

// Only MIDI and wave music play a file.
bool MusicFileChoosable(MusicChoice music);
