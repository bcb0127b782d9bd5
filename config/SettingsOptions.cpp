/*
 * Carries the settings dialog's options between control.ini and the form its controls use.
 * ReadOptionsShown turns the stored entries into captions, number texts and flags, and
 * WriteOptions takes the edited values back through one batch of writes. Both rest on the same
 * caption texts: some captions stand for an empty entry and not for a file. The order of the
 * writes therefore matters, since a later write to a key overrides an earlier one. The small
 * functions at the end answer single questions about ranges, number texts and captions.
 */
#include "config/SettingsOptions.h"

#include "common/Numbers.h"
#include "store/SettingReadings.h"
#include "store/SettingsStore.h"

#include <algorithm>
#include <cstdio>

namespace {

std::optional<std::string> UnlessEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Both bounds belong to the range. A NaN fails both comparisons and so counts as out of range.
bool InRange(double value, SettingRange range) {
    return value >= range.lowest && value <= range.highest;
}

// A caption that names a file: neither empty nor the label's caption as designed.
bool NamesAFile(const std::string& caption, std::string_view noneYet) {
    return !caption.empty() && caption != noneYet;
}

std::string_view Flag(const FlagSetting& flag, bool on) {
    return on ? flag.on : flag.off;
}

} // namespace

OptionsShown ReadOptionsShown() {
    OptionsShown shown;
    // Fitted to the two-character box before it reaches it: "150" cut to "15" would escape the box's own
    // bound, and "7.5" cut to "7." would save 7 where the saver goes at 8. A number that does not fit is
    // shown whole, rounded as the saver and saving round it.
    const double speed = std::min(ReadNumber(setting::kSpeed), double(setting::kSpeed.range.highest));
    shown.speedText = NumberText(speed);
    // The length is that of the text, point and decimals included: 12.25 makes five characters and
    // is shown as 12, while 12 fits as it is.
    if (shown.speedText.size() > kSpeedBoxLength) shown.speedText = NumberText(CInt(speed));
    const std::string picture = ReadSetting(setting::kPicture);
    shown.useDefaults = picture.empty();
    shown.pictureCaption = picture.empty() ? std::string(caption::kDefaultPictureShown) : picture;
    shown.passwordProtected = IsOn(setting::kPWProtected);
    shown.picture2Caption = UnlessEmpty(ReadSetting(setting::kPicture2));
    shown.soundCaption = UnlessEmpty(ReadSetting(setting::kSound));
    shown.mute = IsOn(setting::kMute);
    shown.method = ReadChoice(setting::kMethod);
    shown.music = ReadChoice(setting::kBackgroundMusic);
    shown.musicFileCaption =
        UnlessEmpty(ReadSetting(setting::kBackgroundMusicFile)).value_or(std::string(caption::kNoFile));
    shown.secondsText = ReadTextAtLeastLowest(setting::kTime4Pic2);
    const ColourReading colour = ReadColour(setting::kColour);
    shown.swatchColour = colour.rgb;
    // The name is read only when the colour entry says that a picture is used; otherwise the
    // optional stays empty.
    if (colour.kind == ColourReading::Kind::Pattern)
        shown.patternCaption = ReadSetting(setting::kPatternFile);
    shown.ignoreMouse = IsOn(setting::kIgnoreMouse);
    shown.ignoreKeyboard = IsOn(setting::kIgnoreKeyboard);
    shown.keepLog = IsOn(setting::kKeepLog);
    return shown;
}

SaveOutcome WriteOptions(const OptionsEdited& o) {
    IniWriteBatch batch; // one replacement of control.ini, also when a range check stops the save
    bool written = true;
    auto write = [&](const SettingKey& key, std::string_view text) {
        // WriteSetting stands first so that it runs even after an earlier write has failed; once
        // false, written stays false.
        written = WriteSetting(key, text) != 0 && written;
    };

    if (!InRange(o.speed, setting::kSpeed.range)) return SaveOutcome::OutOfRange;
    if (NamesAFile(o.pictureCaption, caption::kPictureNoneYet)) write(setting::kPicture, o.pictureCaption);
    // The range check saw the number as typed; the entry gets it rounded, so 7.5 is stored as 8.
    write(setting::kSpeed, std::to_string(CLng(o.speed)));
    // Must follow the caption's write: with the defaults box checked, a file name just written is
    // emptied again.
    if (o.useDefaults) write(setting::kPicture, {});
    write(setting::kPWProtected, Flag(setting::kPWProtected, o.passwordProtected));
    if (NamesAFile(o.picture2Caption, caption::kPicture2NoneYet))
        write(setting::kPicture2, o.picture2Caption);
    // NamesAFile turns away only the empty and the designed caption, so this one can have been
    // written as if it were a file. The tests for the default and nothing captions come afterwards
    // to empty such entries.
    if (o.picture2Caption == caption::kPicture2Default) write(setting::kPicture2, {});
    if (NamesAFile(o.soundCaption, caption::kSoundNoneYet)) write(setting::kSound, o.soundCaption);
    if (o.soundCaption == caption::kSoundDefault) write(setting::kSound, {});
    if (o.pictureCaption == caption::kPictureNothing) write(setting::kPicture, {});
    if (o.picture2Caption == caption::kPicture2Nothing) write(setting::kPicture2, {});
    if (o.soundCaption == caption::kSoundNothing) write(setting::kSound, {});
    write(setting::kMute, Flag(setting::kMute, o.mute));
    write(setting::kMethod, WordFor(setting::kMethod, o.method));
    if (!InRange(o.seconds, setting::kTime4Pic2.range)) {
        // The writes made so far stay; that they could not be made matters more than the range.
        written = batch.Commit() != 0 && written;
        return written ? SaveOutcome::OutOfRange : SaveOutcome::NotWritten;
    }
    write(setting::kTime4Pic2, std::to_string(CLng(o.seconds)));
    write(setting::kColour, std::to_string(o.swatchColour));
    write(setting::kIgnoreMouse, Flag(setting::kIgnoreMouse, o.ignoreMouse));
    write(setting::kIgnoreKeyboard, Flag(setting::kIgnoreKeyboard, o.ignoreKeyboard));
    write(setting::kBackgroundMusicFile, o.musicFileCaption);
    write(setting::kBackgroundMusic, WordFor(setting::kBackgroundMusic, o.music));
    write(setting::kKeepLog, Flag(setting::kKeepLog, o.keepLog));
    // A background picture takes the place of the number written to the colour entry above. In the
    // other order the number would stand, and opening the dialog would not read the picture's
    // name.
    if (NamesAFile(o.swatchCaption, caption::kNoBackgroundPicture)) {
        write(setting::kPatternFile, o.swatchCaption);
        write(setting::kColour, setting::kColour.pattern);
    }
    // Commit stands first so that it is called even when a write has already failed.
    written = batch.Commit() != 0 && written;
    return written ? SaveOutcome::Saved : SaveOutcome::NotWritten;
}

// Both comparisons are strict, so the bounds themselves let the dialog go. The edit matters only
// above the range.
bool SpeedRefusesLeaving(double speed, bool optionsChanged) {
    return speed < setting::kSpeed.range.lowest || (speed > setting::kSpeed.range.highest && optionsChanged);
}

// Trailing zeros and a bare point are dropped: 8.0 gives "8" and 7.5 gives "7.5". The longest
// result, with sign, point and a three-digit exponent, has 22 characters and fits the buffer.
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::optional<int> BoundFor(double value, SettingRange range) {
    if (value < range.lowest) return range.lowest;
    if (value > range.highest) return range.highest;
    return std::nullopt;
}

// WriteOptions compares against these same texts. Either set makes it empty the second picture and
// the sound; the first picture is emptied by the box itself when checked, and by its caption when
// cleared.
FileCaptions CaptionsForDefaults(bool useDefaults) {
    if (useDefaults) return {caption::kPictureDefault, caption::kPicture2Default, caption::kSoundDefault};
    return {caption::kPictureNothing, caption::kPicture2Nothing, caption::kSoundNothing};
}

bool MusicFileChoosable(MusicChoice music) {
    return music == MusicChoice::Midi || music == MusicChoice::Other;
}
