// Every setting the system keeps in control.ini: its section and key, the words its values are made of, its
// range, what a missing value stands for, and the fixed captions that the settings dialog shows in place of
// a file. Readers (through store/SettingReadings.h) and writers name them from here only, so that both sides
// spell them alike.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

inline constexpr std::string_view kIniFile = "control.ini";
inline constexpr std::string_view kSaverSection = "Screen Saver.Vemo's";

// Where a setting lives.
struct SettingKey {
    std::string_view section;
    std::string_view name;
};

// A whole-number setting's range.
struct SettingRange {
    int lowest, highest;
};

// A setting that is one of two words. Any other text, or none, is neither: each reader says what that means.
struct FlagSetting : SettingKey {
    std::string_view on, off;
};

// A number, kept as decimal text; its value is the number the text begins with (none: 0). Read as a whole
// number, zero stands for `whenZero` and the rest is kept in `range`.
struct NumberSetting : SettingKey {
    SettingRange range;
    int whenZero;
};

// A file's name. Empty, or the word `noFile`, names none; then `whenNone` is used, if any.
struct FileSetting : SettingKey {
    std::string_view noFile;
    std::string_view whenNone;
};

// One of a few words, each standing for one choice. Any other text, or none, is no choice: each reader
// says what that means.
template <typename Choice, std::size_t N> struct ChoiceSetting : SettingKey {
    std::array<std::pair<std::string_view, Choice>, N> words;
};

enum class MethodChoice { Horizontal, Vertical, Random, Bounce };
enum class MusicChoice { Midi, CdAudio, None, Other };

// A decimal RGB number, or one of two words.
struct ColourSetting : SettingKey {
    std::string_view pattern, noColour;
};

namespace value {

// Booleans, except "PWProtected".
inline constexpr std::string_view kTrue = "True";
inline constexpr std::string_view kFalse = "False";
// "PWProtected".
inline constexpr std::string_view kOn = "1";
inline constexpr std::string_view kOff = "0";
// "Picture" and "Picture2" that name no file, besides the empty text.
inline constexpr std::string_view kNoPictureFile = "0";
// "Method".
inline constexpr std::string_view kHorizontal = "Horizontal";
inline constexpr std::string_view kVertical = "Vertical";
inline constexpr std::string_view kRandom = "Random";
inline constexpr std::string_view kBounce = "Bounce";
// "Background Music".
inline constexpr std::string_view kMidi = "MIDI";
inline constexpr std::string_view kCdAudio = "CD Audio";
inline constexpr std::string_view kNoMusic = "None";
inline constexpr std::string_view kOtherMusic = "Other";
// "Colour".
inline constexpr std::string_view kPattern = "Pattern";
inline constexpr std::string_view kNoBackgroundColour = "No background colour selected";

} // namespace value

// The settings dialog's captions in place of a file. A file label is designed with its "none yet"
// caption, shows its "defaults" caption while the default pictures are used, and its "nothing" caption when
// the chooser gave no file; saving writes the key empty for the last two and leaves it for the first.
namespace caption {

inline constexpr std::string_view kDefaultPictureShown = "Default picture"; // when opening finds none
inline constexpr std::string_view kPictureNoneYet = "There isn't a bitmap selected";
inline constexpr std::string_view kPictureDefault = "Default bitmap";
inline constexpr std::string_view kPictureNothing = "No picture selected";
inline constexpr std::string_view kPicture2NoneYet = "There isn't a second picture selected";
inline constexpr std::string_view kPicture2Default = "Default second bitmap";
inline constexpr std::string_view kPicture2Nothing = "No second picture selected";
inline constexpr std::string_view kSoundNoneYet = "There isn't a sound file selected";
inline constexpr std::string_view kSoundDefault = "Default sound file";
inline constexpr std::string_view kSoundNothing = "No sound file selected";
// The music-file label, as designed and when nothing was chosen; saved as it stands.
inline constexpr std::string_view kNoFile = "No file selected";
// The colour swatch when no background picture was chosen; the saver reads it back as no picture.
inline constexpr std::string_view kNoBackgroundPicture = "No background picture selected";

} // namespace caption

// Every setting, with the words and numbers its readers and writers share.
namespace setting {

// Pixels per tick. The saver runs a missing or zero value at 5 and keeps the rest in range; the dialog shows
// the number read, lowered to the highest.
inline constexpr NumberSetting kSpeed{{kSaverSection, "Speed"}, {1, 50}, 5};
// Pictures: a path, or empty (or "0") for the built-in picture.
inline constexpr FileSetting kPicture{{kSaverSection, "Picture"}, value::kNoPictureFile, {}};
inline constexpr FileSetting kPicture2{{kSaverSection, "Picture2"}, value::kNoPictureFile, {}};
// A wave file; empty for "ow!.wav".
inline constexpr FileSetting kSound{{kSaverSection, "Sound"}, {}, "ow!.wav"};
// On: no edge sound; off: edge sound; neither: as the wave-output devices allow.
inline constexpr FlagSetting kMute{{kSaverSection, "Mute"}, value::kTrue, value::kFalse};
// Missing or any other text: the saver moves horizontally, the dialog keeps its designed choice.
inline constexpr ChoiceSetting<MethodChoice, 4> kMethod{{kSaverSection, "Method"},
                                                        {{{value::kHorizontal, MethodChoice::Horizontal},
                                                          {value::kVertical, MethodChoice::Vertical},
                                                          {value::kRandom, MethodChoice::Random},
                                                          {value::kBounce, MethodChoice::Bounce}}}};
// Seconds for the second picture when no sound plays: the saver waits the number read, as it is; the
// dialog shows the text, or the lowest when its number is below.
inline constexpr NumberSetting kTime4Pic2{{kSaverSection, "Time4Pic2"}, {1, 60}, 1};
// A decimal RGB number (missing: black), the pattern word, or the no-colour text (black).
inline constexpr ColourSetting kColour{
    {kSaverSection, "Colour"}, value::kPattern, value::kNoBackgroundColour};
// The tile when "Colour" is the pattern word; empty or the swatch's no-picture caption: none.
inline constexpr FileSetting kPatternFile{{kSaverSection, "Pattern File"}, caption::kNoBackgroundPicture, {}};
inline constexpr FlagSetting kIgnoreMouse{{kSaverSection, "Ignore Mouse"}, value::kTrue, value::kFalse};
inline constexpr FlagSetting kIgnoreKeyboard{{kSaverSection, "Ignore Keyboard"}, value::kTrue, value::kFalse};
// Missing or any other text: no music, and the dialog keeps its designed choice.
inline constexpr ChoiceSetting<MusicChoice, 4> kBackgroundMusic{{kSaverSection, "Background Music"},
                                                                {{{value::kMidi, MusicChoice::Midi},
                                                                  {value::kCdAudio, MusicChoice::CdAudio},
                                                                  {value::kNoMusic, MusicChoice::None},
                                                                  {value::kOtherMusic, MusicChoice::Other}}}};
// The MIDI or wave file, or the label's "nothing" caption; the player is given it as it stands.
inline constexpr SettingKey kBackgroundMusicFile{kSaverSection, "Background Music File"};
// The saver window takes off and missing as off, on as on, and any other text as asking for the password
// at a click or key but not at a pointer move; the password store takes the integer value of on as on and
// anything else, missing included, as off.
inline constexpr FlagSetting kPWProtected{{kSaverSection, "PWProtected"}, value::kOn, value::kOff};
// The event log is kept when this is exactly on.
inline constexpr FlagSetting kKeepLog{{kSaverSection, "Keep Log"}, value::kTrue, value::kFalse};
// The log file; missing or empty: kDefaultLogFile in the Windows directory.
inline constexpr FileSetting kLogFile{{kSaverSection, "Log File"}, {}, {}};
inline constexpr std::string_view kDefaultLogFile = "VSS.LOG";
// The encoded password shared with the Windows 3.1 screen savers.
inline constexpr SettingKey kPassword{"ScreenSaver", "Password"};

} // namespace setting
