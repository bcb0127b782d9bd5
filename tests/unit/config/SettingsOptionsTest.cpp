// The settings dialog's decisions without its controls: what opening shows, what saving writes.
#include "config/SettingsOptions.h"
#include "platform/profile/ProfileText.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Values = std::map<std::string, std::string>;

// Seeds the fake's settings with the stored pairs, then lets ReadOptionsShown find them. That call
// takes no argument, so the values reach it only through the installed fake, which must exist
// before the call and stay alive during it. The write tests further down go the other way: they
// fill an OptionsEdited, call WriteOptions and look at the text of control.ini.
OptionsShown ShownFor(fake::Installed& f, const Values& stored) {
    for (const auto& [key, value] : stored) f.sys.SetSetting(key, value);
    return ReadOptionsShown();
}

TEST(ReadOptionsShown, AnEmptySectionShowsTheDesignedChoices) {
    fake::Installed f;
    const OptionsShown shown = ShownFor(f, {});
    EXPECT_EQ(shown.speedText, "0") << "the speed box's own handling raises it to 1";
    EXPECT_TRUE(shown.useDefaults);
    EXPECT_EQ(shown.pictureCaption, "Default picture");
    EXPECT_FALSE(shown.passwordProtected);
    EXPECT_FALSE(shown.picture2Caption);
    EXPECT_FALSE(shown.soundCaption);
    EXPECT_FALSE(shown.mute);
    EXPECT_FALSE(shown.method);
    EXPECT_FALSE(shown.music);
    EXPECT_EQ(shown.musicFileCaption, "No file selected");
    EXPECT_EQ(shown.secondsText, "1");
    // This tests for absence, not for the number zero: an optional that holds 0 would fail here.
    EXPECT_FALSE(shown.swatchColour);
    EXPECT_FALSE(shown.patternCaption);
    EXPECT_FALSE(shown.ignoreMouse || shown.ignoreKeyboard || shown.keepLog);
}

TEST(ReadOptionsShown, StoredValuesReachTheirControls) {
    fake::Installed f;
    const OptionsShown shown = ShownFor(f, {{"Speed", "12.0"},
                                            {"Picture", "/p/a.bmp"},
                                            {"PWProtected", "1"},
                                            {"Picture2", "/p/b.bmp"},
                                            {"Sound", "/s/hit.wav"},
                                            {"Mute", "True"},
                                            {"Method", "Bounce"},
                                            {"Background Music", "Other"},
                                            {"Background Music File", "/m/loop.wav"},
                                            {"Time4Pic2", "75"},
                                            {"Colour", "255"},
                                            {"Ignore Mouse", "True"},
                                            {"Ignore Keyboard", "True"},
                                            {"Keep Log", "True"}});
    // "12.0" opens as "12", so the text is formed from the number and is not a copy of what was
    // stored.
    EXPECT_EQ(shown.speedText, "12");
    EXPECT_FALSE(shown.useDefaults);
    EXPECT_EQ(shown.pictureCaption, "/p/a.bmp");
    EXPECT_TRUE(shown.passwordProtected);
    EXPECT_EQ(shown.picture2Caption, "/p/b.bmp");
    EXPECT_EQ(shown.soundCaption, "/s/hit.wav");
    EXPECT_TRUE(shown.mute);
    EXPECT_EQ(shown.method, MethodChoice::Bounce);
    EXPECT_EQ(shown.music, MusicChoice::Other);
    EXPECT_EQ(shown.musicFileCaption, "/m/loop.wav");
    // Seconds are not limited while reading, unlike a speed, where "150" already opens as "50".
    EXPECT_EQ(shown.secondsText, "75") << "the seconds box's own handling lowers it to 60";
    EXPECT_EQ(shown.swatchColour, 255u);
    EXPECT_FALSE(shown.patternCaption);
    EXPECT_TRUE(shown.ignoreMouse && shown.ignoreKeyboard && shown.keepLog);
}

// The speed box holds two characters: a stored speed above 50 is lowered before it is cut to them.
TEST(ReadOptionsShown, SpeedsOfThreeDigitsOpenAsTheHighest) {
    // The order matters: cutting "100" or "150" to two characters first would show "10" or "15",
    // wrong speeds that still lie in the range. "-4" shows that only the upper end is applied
    // here.
    const std::pair<const char*, const char*> cases[] = {{"99", "50"}, {"100", "50"}, {"150", "50"},
                                                         {"50", "50"}, {"7", "7"},    {"-4", "-4"}};
    for (const auto& [stored, text] : cases) {
        // A new fake for each case keeps a speed stored by one case out of the next.
        fake::Installed f;
        EXPECT_EQ(ShownFor(f, {{"Speed", stored}}).speedText, text) << stored;
    }
}

TEST(ReadOptionsShown, WordsMatchExactlyAndColoursByNumber) {
    struct Case {
        Values stored;
        bool mute, protectedOn;
        std::optional<MethodChoice> method;
        std::optional<MusicChoice> music;
        std::optional<std::uint32_t> colour;
        std::optional<std::string> pattern;
    };
    // The first case differs from the known words only by letter case, and its "2" is not the 1
    // that turns protection on, so nothing is chosen. 16777216 is 2^24, whose low 24 bits are all
    // zero: it gives a swatch of 0 that is present, while a stored "0" in the last case gives no
    // swatch at all. The word "Pattern" gives no colour either, but brings in the caption from
    // Pattern File.
    const Case cases[] = {
        {{{"Mute", "true"}, {"PWProtected", "2"}, {"Method", "bounce"}, {"Background Music", "midi"}},
         false,
         false,
         std::nullopt,
         std::nullopt,
         std::nullopt,
         std::nullopt},
        {{{"Method", "Vertical"}, {"Background Music", "CD Audio"}, {"Colour", "16777216"}},
         false,
         false,
         MethodChoice::Vertical,
         MusicChoice::CdAudio,
         0u,
         std::nullopt},
        {{{"Method", "Random"},
          {"Background Music", "None"},
          {"Colour", "Pattern"},
          {"Pattern File", "/t.bmp"}},
         false,
         false,
         MethodChoice::Random,
         MusicChoice::None,
         std::nullopt,
         "/t.bmp"},
        {{{"Method", "Horizontal"}, {"Background Music", "MIDI"}, {"Colour", "0"}, {"Mute", "True"}},
         true,
         false,
         MethodChoice::Horizontal,
         MusicChoice::Midi,
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        fake::Installed f;
        const OptionsShown shown = ShownFor(f, c.stored);
        EXPECT_EQ(shown.mute, c.mute);
        EXPECT_EQ(shown.passwordProtected, c.protectedOn);
        EXPECT_EQ(shown.method, c.method);
        EXPECT_EQ(shown.music, c.music);
        // Comparing optionals checks presence as well as value, which keeps a colour of 0 apart
        // from none.
        EXPECT_EQ(shown.swatchColour, c.colour);
        EXPECT_EQ(shown.patternCaption, c.pattern);
    }
}

// Starts each test from options that can be saved: speed 12 and seconds 3 are in range, and the
// captions name no file. A test then changes just the fields it is about, so a different outcome
// comes from those. googletest builds a new fixture for every test, so no written settings carry
// over.
class WriteOptionsTest : public testing::Test {
protected:
    WriteOptionsTest() {
        edited.speed = 12;
        edited.seconds = 3;
        edited.pictureCaption = "There isn't a bitmap selected";
        edited.picture2Caption = "There isn't a second picture selected";
        edited.soundCaption = "There isn't a sound file selected";
        edited.musicFileCaption = "No file selected";
    }
    // Looks the key up in the file's text, without going through ReadOptionsShown, so a mistake
    // shared by reading and writing cannot hide. A missing key gives nullopt and a key with an
    // empty value gives "", a difference the tests below rely on.
    std::optional<std::string> Stored(const std::string& key) {
        return platform::ProfileLookup(f.sys.files["control.ini"], "Screen Saver.Vemo's", key);
    }
    fake::Installed f;
    OptionsEdited edited;
};

TEST_F(WriteOptionsTest, EveryKeyIsWrittenInItsStoredForm) {
    // The two halves pin down the rounding: 2.5 is stored as "2" and 3.5 as "4", so halves go to
    // the even neighbour. Cutting off the fraction would give 2 and 3, rounding halves up 3 and 4.
    edited.speed = 2.5;
    edited.seconds = 3.5;
    edited.passwordProtected = true;
    edited.mute = true;
    edited.method = MethodChoice::Random;
    edited.swatchColour = 16777215;
    edited.ignoreKeyboard = true;
    edited.music = MusicChoice::Other;
    edited.musicFileCaption = "/m/loop.wav";
    edited.keepLog = true;
    ASSERT_EQ(WriteOptions(edited), SaveOutcome::Saved);
    // An option that is off is written as "False" and not left out. PWProtected alone among the
    // switches is stored as a digit, and the others need exactly "True" to be read back as on.
    const Values expected = {{"Speed", "2"},
                             {"PWProtected", "1"},
                             {"Mute", "True"},
                             {"Method", "Random"},
                             {"Time4Pic2", "4"},
                             {"Colour", "16777215"},
                             {"Ignore Mouse", "False"},
                             {"Ignore Keyboard", "True"},
                             {"Background Music File", "/m/loop.wav"},
                             {"Background Music", "Other"},
                             {"Keep Log", "True"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(Stored(key), value) << key;
    for (const char* untouched : {"Picture", "Picture2", "Sound", "Pattern File"})
        EXPECT_FALSE(Stored(untouched)) << untouched << " keeps its designed caption: not written";
    // One begin and one commit, in that order, enclose all eleven keys: they go out as a single
    // batch, not as one batch per key.
    EXPECT_EQ(f.sys.CallsStartingWith({"BeginProfileWrites", "CommitProfileWrites"}),
              (std::vector<std::string>{"BeginProfileWrites", "CommitProfileWrites"}));
}

TEST_F(WriteOptionsTest, FileCaptionsWriteTheirFileOrNothing) {
    struct Case {
        bool useDefaults;
        std::string picture, picture2, sound;
        std::string storedPicture, storedPicture2, storedSound;
    };
    // Captions that stand for a default or for no selection clear the key, and a path is stored as
    // it is. In the last row useDefaults clears Picture even though its caption is a path, while
    // Picture2 and Sound keep theirs.
    const Case cases[] = {
        {true, "Default bitmap", "Default second bitmap", "Default sound file", "", "", ""},
        {false, "No picture selected", "No second picture selected", "No sound file selected", "", "", ""},
        {false, "/p/a.bmp", "/p/b.bmp", "/s/hit.wav", "/p/a.bmp", "/p/b.bmp", "/s/hit.wav"},
        {true, "/p/a.bmp", "/p/b.bmp", "/s/hit.wav", "", "/p/b.bmp", "/s/hit.wav"},
    };
    for (const Case& c : cases) {
        // The old value shows that an empty result was really written: a key that was skipped
        // would still hold "/old".
        for (const char* key : {"Picture", "Picture2", "Sound"}) f.sys.SetSetting(key, "/old");
        edited.useDefaults = c.useDefaults;
        edited.pictureCaption = c.picture;
        edited.picture2Caption = c.picture2;
        edited.soundCaption = c.sound;
        ASSERT_EQ(WriteOptions(edited), SaveOutcome::Saved);
        EXPECT_EQ(Stored("Picture"), c.storedPicture) << c.picture;
        EXPECT_EQ(Stored("Picture2"), c.storedPicture2) << c.picture2;
        EXPECT_EQ(Stored("Sound"), c.storedSound) << c.sound;
    }
}

TEST_F(WriteOptionsTest, AChosenBackgroundPictureReplacesTheColour) {
    f.sys.SetSetting("Pattern File", "/old/tile.bmp");
    edited.swatchColour = 255;
    // This caption names no file, so the colour is stored by its number and the earlier Pattern
    // File stays.
    edited.swatchCaption = "No background picture selected";
    ASSERT_EQ(WriteOptions(edited), SaveOutcome::Saved);
    EXPECT_EQ(Stored("Colour"), "255");
    EXPECT_EQ(Stored("Pattern File"), "/old/tile.bmp");

    // With a file as the caption, the word "Pattern" takes the place of the number under Colour,
    // the same word that the reading test above turns into a caption.
    edited.swatchColour = 0;
    edited.swatchCaption = "/new/tile.bmp";
    ASSERT_EQ(WriteOptions(edited), SaveOutcome::Saved);
    EXPECT_EQ(Stored("Colour"), "Pattern");
    EXPECT_EQ(Stored("Pattern File"), "/new/tile.bmp");
}

TEST_F(WriteOptionsTest, RangeChecksStopTheWrites) {
    // 0.9 and 50.5 would round to 1 and 50, both allowed, so the check has to look at the speed
    // before it is rounded.
    for (double speed : {0.0, 0.9, 50.5, 99.0}) {
        edited.speed = speed;
        EXPECT_EQ(WriteOptions(edited), SaveOutcome::OutOfRange) << speed;
        EXPECT_EQ(f.sys.files["control.ini"], "") << "a speed out of range writes nothing";
    }
    edited.speed = 7;
    // One above the highest value of 60, with a valid speed, so that the writing gets under way
    // before it stops.
    edited.seconds = 61;
    EXPECT_EQ(WriteOptions(edited), SaveOutcome::OutOfRange);
    EXPECT_EQ(Stored("Speed"), "7") << "what came before the seconds stays written";
    // Method comes before the seconds in the order of writing, and Time4Pic2 and Colour do not, so
    // a refused save can leave new and old settings side by side. The fixture sets no method:
    // Horizontal is what gets written then.
    EXPECT_EQ(Stored("Method"), "Horizontal");
    EXPECT_FALSE(Stored("Time4Pic2"));
    EXPECT_FALSE(Stored("Colour"));
}

TEST_F(WriteOptionsTest, AFailedWriteIsReported) {
    // The options are all in range, so the outcome can only come from the failing write, and it
    // must differ from OutOfRange.
    f.sys.failWrites = true;
    EXPECT_EQ(WriteOptions(edited), SaveOutcome::NotWritten);
}

TEST(SettingsOptions, SpeedRefusesLeaving) {
    struct Case {
        double speed;
        bool changed, refused;
    };
    // A speed below 1 refuses whether or not it was changed, even 0.5. One above 50 refuses only
    // after a change, so an untouched 51 lets the user leave.
    const Case cases[] = {{0, false, true},   {0, true, true},  {1, true, false},  {50, true, false},
                          {51, false, false}, {51, true, true}, {0.5, false, true}};
    for (const Case& c : cases)
        EXPECT_EQ(SpeedRefusesLeaving(c.speed, c.changed), c.refused) << c.speed << " " << c.changed;
}

TEST(SettingsOptions, BoxesShowNumbersWithinTheirRange) {
    EXPECT_EQ(NumberText(5), "5");
    // The box keeps the fraction, although saving the same 2.5 stores "2".
    EXPECT_EQ(NumberText(2.5), "2.5");
    EXPECT_EQ(NumberText(-3), "-3");
    EXPECT_EQ(BoundFor(0, setting::kSpeed.range), 1);
    EXPECT_EQ(BoundFor(99, setting::kSpeed.range), 50);
    EXPECT_EQ(BoundFor(75, setting::kTime4Pic2.range), 60);
    // Both limits belong to the range. nullopt means that the number can stay, and otherwise the
    // result is the limit that was crossed, as 99 gives 50.
    EXPECT_EQ(BoundFor(50, setting::kSpeed.range), std::nullopt);
    EXPECT_EQ(BoundFor(1, setting::kTime4Pic2.range), std::nullopt);
}

TEST(SettingsOptions, DefaultsAndMusicDecideCaptionsAndTheFileButton) {
    // The saving test above passes these same six strings and expects empty values for them, so
    // new wording has to be changed in both places.
    const FileCaptions on = CaptionsForDefaults(true), off = CaptionsForDefaults(false);
    EXPECT_EQ(on.picture, "Default bitmap");
    EXPECT_EQ(on.picture2, "Default second bitmap");
    EXPECT_EQ(on.sound, "Default sound file");
    EXPECT_EQ(off.picture, "No picture selected");
    EXPECT_EQ(off.picture2, "No second picture selected");
    EXPECT_EQ(off.sound, "No sound file selected");
    // Only Midi and Other play from a file that the user picks; CD audio and no music leave
    // nothing to choose.
    EXPECT_TRUE(MusicFileChoosable(MusicChoice::Midi));
    EXPECT_TRUE(MusicFileChoosable(MusicChoice::Other));
    EXPECT_FALSE(MusicFileChoosable(MusicChoice::CdAudio));
    EXPECT_FALSE(MusicFileChoosable(MusicChoice::None));
}

} // namespace
