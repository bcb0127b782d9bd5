// Every setting the system keeps in control.ini: its section and key, the words its values are made of, what
// a missing value stands for, and the fixed captions that the settings dialog shows in place of a file.
// Readers and writers name them from here only, so that both sides spell them alike.
#pragma once

#include <string_view>

inline constexpr std::string_view kIniFile = "control.ini";
inline constexpr std::string_view kSaverSection = "Screen Saver.Vemo's";

struct SettingKey {
    std::string_view section;
    std::string_view name;
};

// A whole-number setting's range.
struct SettingRange {
    int lowest, highest;
};

namespace setting {

// Pixels per tick. The saver runs a missing or zero value at kSaverSpeed; the dialog shows a missing value
// as the lowest.
inline constexpr SettingKey kSpeed{kSaverSection, "Speed"};
inline constexpr SettingRange kSpeedRange{1, 50};
inline constexpr int kSaverSpeed = 5;
// Pictures: a path, or empty (or "0") for the built-in picture.
inline constexpr SettingKey kPicture{kSaverSection, "Picture"};
inline constexpr SettingKey kPicture2{kSaverSection, "Picture2"};
// A wave file; empty for kDefaultSound.
inline constexpr SettingKey kSound{kSaverSection, "Sound"};
inline constexpr std::string_view kDefaultSound = "ow!.wav";
// kTrue: no edge sound; kFalse: edge sound; missing: as the wave-output devices allow.
inline constexpr SettingKey kMute{kSaverSection, "Mute"};
// One of the method words; missing or any other text moves horizontally.
inline constexpr SettingKey kMethod{kSaverSection, "Method"};
// Seconds for the second picture when no sound plays; the dialog shows a missing value as the lowest.
inline constexpr SettingKey kTime4Pic2{kSaverSection, "Time4Pic2"};
inline constexpr SettingRange kTime4Pic2Range{1, 60};
// A decimal RGB number (missing: black), kPattern, or kNoBackgroundColour (black).
inline constexpr SettingKey kColour{kSaverSection, "Colour"};
// The tile when "Colour" is kPattern; empty or kNoBackgroundPicture: none.
inline constexpr SettingKey kPatternFile{kSaverSection, "Pattern File"};
inline constexpr SettingKey kIgnoreMouse{kSaverSection, "Ignore Mouse"};
inline constexpr SettingKey kIgnoreKeyboard{kSaverSection, "Ignore Keyboard"};
// One of the music words; missing: no music.
inline constexpr SettingKey kBackgroundMusic{kSaverSection, "Background Music"};
// The MIDI or wave file, or kNoFile.
inline constexpr SettingKey kBackgroundMusicFile{kSaverSection, "Background Music File"};
// kOn or kOff. The saver window takes kOff and missing as off and anything else as on; the password
// store takes the integer 1 as on and anything else, missing included, as off.
inline constexpr SettingKey kPWProtected{kSaverSection, "PWProtected"};
// The event log is kept when this is exactly kTrue.
inline constexpr SettingKey kKeepLog{kSaverSection, "Keep Log"};
// The log file; missing or empty: kDefaultLogFile in the Windows directory.
inline constexpr SettingKey kLogFile{kSaverSection, "Log File"};
inline constexpr std::string_view kDefaultLogFile = "VSS.LOG";
// The encoded password shared with the Windows 3.1 screen savers.
inline constexpr SettingKey kPassword{"ScreenSaver", "Password"};

} // namespace setting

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
