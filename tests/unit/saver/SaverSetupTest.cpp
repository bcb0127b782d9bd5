/*
 * Checks what loading the saver does with the settings and the screen: the order of its system
 * calls, the state it leaves, the pictures it takes and the problems it reports. Settings go into
 * the fake system before Load(), since SaverLoad reads them from there. Further tests cover the
 * resize handler and the tiling of the background, which share the window, tile and PatternOn
 * fields of saver.state. The last test loads a whole collection of picture files when one is
 * available.
 */
#include "saver/SaverSetup.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct Loaded {
    Loaded() : window(f.sys), saver(window) {}
    // The window is connected before the load, because the load itself resizes the window and that
    // resize has to reach the saver.
    void Load() {
        ConnectSaverWindow(saver);
        SaverLoad(saver);
    }
    std::string Setting(const std::string& key) { return f.sys.Setting(key); }
    fake::Installed f;
    fake::SaverWindow window;
    Saver saver;
};

// The text is split at the x, so the number of digits on either side does not matter. If either
// half is missing or not valid, both sizes become 0: 1024x gives 0 and 0, not 1024 and 0.
TEST(ReadScreenSize, TheRealWidthAndHeightWhateverTheirDigits) {
    struct Case {
        const char* res;
        int width, height;
    };
    for (Case c : {Case{"640x480", 640, 480}, Case{"800x600", 800, 600}, Case{"1024x768", 1024, 768},
                   Case{"1280x1024", 1280, 1024}, Case{"1920x1080", 1920, 1080}, Case{"768x1024", 768, 1024},
                   Case{"600x800", 600, 800}, Case{"3840x2160", 3840, 2160}, Case{"320x20", 320, 20},
                   Case{"10000x10000", 10000, 10000}, Case{"", 0, 0}, Case{"x", 0, 0}, Case{"1024x", 0, 0},
                   Case{"1024768", 0, 0}, Case{"-1x768", 0, 0}}) {
        SaverState state;
        ReadScreenSize(c.res, state);
        EXPECT_EQ(state.ScreenWidth, c.width) << c.res;
        EXPECT_EQ(state.ScreenHeight, c.height) << c.res;
    }
}

TEST(ScreenResolutionText, WidthXHeight) {
    fake::Installed f;
    f.sys.screenWidth = 1024;
    f.sys.screenHeight = 768;
    EXPECT_EQ(ScreenResolutionText(), "1024x768");
}

TEST(SaverLoad, StepsInOrderWithAnEmptySection) {
    Loaded l;
    // Each ShowCursor(FALSE) lowers the count by one and returns the new value, and the cursor is
    // hidden only below 0. From 2 that takes three calls, returning 1, 0 and -1.
    l.f.sys.cursorCount = 2;
    l.Load();
    auto calls = l.f.sys.CallsStartingWith({"ShowMaximized", "ShowCursor", "GetSystemMetrics", "MusicPlayer",
                                            "GetSystemMenu", "RemoveMenu", "SetBackColor"});
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ShowMaximized", "ShowCursor(FALSE)=1", "ShowCursor(FALSE)=0",
                                        "ShowCursor(FALSE)=-1", "GetSystemMetrics(0)", "GetSystemMetrics(1)",
                                        "MusicPlayer.Command=Close", "GetSystemMenu(FALSE)",
                                        "RemoveMenu(6,1024)", "RemoveMenu(6,1024)", "SetBackColor(0)"}));
    const SaverState& s = l.saver.state;
    EXPECT_FALSE(s.Loading);
    EXPECT_EQ(s.ScreenWidth, 640);
    EXPECT_EQ(s.ScreenHeight, 480);
    EXPECT_EQ(s.Speed, 5);
    EXPECT_TRUE(s.TravelForward);
    EXPECT_TRUE(s.SoundOn);
    EXPECT_FALSE(s.PatternOn);
    EXPECT_EQ(s.BounceDirection, 0);
    EXPECT_EQ(s.WindowWidthPx, 640) << "the resize during load is recorded";
    EXPECT_EQ(l.window.main.Left(), 0);
    EXPECT_GE(l.window.main.Top(), 0);
    EXPECT_LT(l.window.main.Top(), 480);
    EXPECT_EQ(l.window.main.Width(), 100);
    EXPECT_EQ(l.window.main.Height(), 125);
    // Both RemoveMenu calls name position 6: once the first item is gone, the one after it moves
    // up into its place and goes too.
    EXPECT_FALSE(l.window.Menu().Has("&Close"));
    EXPECT_EQ(l.window.Menu().Items().size(), 7u);
}

// Mute decides the sound when it is exactly True or False, even False with no wave device. With
// other text or no setting, sound is on if there is at least one device. Colour is a number, or
// exactly Pattern for a tiled background; text that is neither, such as pattern, gives black.
TEST(SaverLoad, SettingsTable) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> settings;
        unsigned waveDevices;
        int speed;
        bool soundOn;
        std::uint32_t backColor;
        bool patternOn;
    };
    const std::vector<Case> cases = {
        {{}, 1, 5, true, 0, false},
        {{{"Speed", "12"}}, 1, 12, true, 0, false},
        {{{"Mute", "True"}}, 1, 5, false, 0, false},
        {{{"Mute", "False"}}, 0, 5, true, 0, false},
        {{}, 0, 5, false, 0, false},
        {{{"Mute", "yes"}}, 0, 5, false, 0, false},
        {{{"Mute", "yes"}}, 2, 5, true, 0, false},
        {{{"Colour", "255"}}, 1, 5, true, 255, false},
        {{{"Colour", "16777215"}}, 1, 5, true, 16777215, false},
        // PatternOn stays as the start of the load set it, with no tile to copy: the background is black.
        {{{"Colour", "No background colour selected"}}, 1, 5, true, 0, true},
        {{{"Colour", "Pattern"}, {"Pattern File", "No background picture selected"}}, 1, 5, true, 0, true},
        {{{"Colour", "Pattern"}}, 1, 5, true, 0, true},
        {{{"Colour", "pattern"}}, 1, 5, true, 0, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Loaded l;
        l.f.sys.waveDevices = c.waveDevices;
        for (const auto& [key, value] : c.settings) l.f.sys.SetSetting(key, value);
        // A value no row asks for, so the check can tell a background that was left alone, as with
        // Pattern, from one set to 0. For the Pattern rows the backColor column is not used.
        l.window.backColor = 12345;
        l.Load();
        EXPECT_EQ(l.saver.state.Speed, c.speed) << "case " << i;
        EXPECT_EQ(l.saver.state.SoundOn, c.soundOn) << "case " << i;
        EXPECT_EQ(l.saver.state.PatternOn, c.patternOn) << "case " << i;
        const bool colourSet = l.Setting("Colour") != "Pattern";
        EXPECT_EQ(l.window.backColor, colourSet ? c.backColor : 12345u) << "case " << i;
    }
}

// The dialog offers 1 to 50; a value typed into the file beyond that would move the picture off the
// screen for good (or backwards), so the saver keeps to the same range. Missing or 0 still means 5.
TEST(SaverLoad, SpeedKeepsToTheDialogsRange) {
    struct Case {
        const char* text; // nullptr: no such key
        int speed;
    };
    // The number is rounded first, then 0 becomes 5, and only then is the range applied. So 0.4
    // and -0.4 give 5 and not 1, -5 gives 1, and 49.6 gives 50. The value is limited before it is
    // stored in a small integer, so 32768 gives 50 and does not wrap to a negative speed. In
    // 1.5e308 the exponent has no effect: 1.5 is rounded to 2.
    const Case cases[] = {
        {nullptr, 5}, {"0", 5},   {"abc", 5},    {"0.4", 5},    {"-0.4", 5},    {"1", 1},
        {"12", 12},   {"50", 50}, {"51", 50},    {"32767", 50}, {"32768", 50},  {"99999999999", 50},
        {"-5", 1},    {"-1", 1},  {"-32769", 1}, {"1e308", 1},  {"1.5e308", 2}, {"49.6", 50},
    };
    for (const Case& c : cases) {
        Loaded l;
        if (c.text) l.f.sys.SetSetting("Speed", c.text);
        l.Load();
        EXPECT_EQ(l.saver.state.Speed, c.speed) << (c.text ? c.text : "(missing)");
    }
    Loaded huge;
    huge.f.sys.SetSetting("Speed", std::string(400, '9'));
    huge.Load();
    EXPECT_EQ(huge.saver.state.Speed, 50) << "a number beyond any double";
}

TEST(SaverLoad, PicturesFromFilesOrBuiltIn) {
    Loaded l;
    const std::string good = Fixture("pictures/bmpsuite/g/pal8.bmp"); // 127 x 64
    l.f.sys.SetSetting("Picture", good);
    // The value 0 stands for the built-in picture, which is 100 wide.
    l.f.sys.SetSetting("Picture2", "0");
    l.Load();
    EXPECT_EQ(l.window.main.Width(), 127);
    EXPECT_EQ(l.window.main.Height(), 64);
    EXPECT_EQ(l.window.second.Width(), 100);

    Loaded bad;
    bad.f.sys.SetSetting("Picture", "/no/such/file.bmp");
    bad.f.sys.SetSetting("Picture2", good);
    bad.Load();
    EXPECT_EQ(bad.window.main.Width(), 100) << "an unreadable file keeps built-in picture A";
    EXPECT_TRUE(bad.window.main.HasPicture());
    EXPECT_EQ(bad.window.second.Width(), 127);
}

// Each picture setting that names a file the saver cannot show says why on standard error, once a run.
TEST(SaverLoad, APictureThatCannotBeShownIsSaidOnce) {
    for (const char* key : {"Picture", "Picture2", "Pattern File"}) {
        Loaded l;
        const std::string bad = Fixture("pictures/bmpsuite/b/badbitcount.bmp");
        l.f.sys.SetSetting("Colour", "Pattern");
        l.f.sys.SetSetting(key, bad);
        l.Load();
        // The second load meets the same bad file again and must not add a second message.
        l.Load();
        ASSERT_EQ(l.f.sys.problems.size(), 1u) << key;
        EXPECT_EQ(l.f.sys.problems[0], bad + ": not a BMP, DIB, ICO or WMF picture that can be drawn") << key;
    }
    Loaded missing;
    missing.f.sys.SetSetting("Picture", "/no/such/file.bmp");
    missing.Load();
    EXPECT_EQ(missing.f.sys.problems, std::vector<std::string>{"/no/such/file.bmp: no such picture file"});
}

TEST(SaverLoad, PatternTileTakesThePictureSize) {
    Loaded l;
    l.f.sys.SetSetting("Colour", "Pattern");
    l.f.sys.SetSetting("Pattern File", Fixture("pictures/bmpsuite/g/pal8.bmp"));
    l.Load();
    EXPECT_TRUE(l.saver.state.PatternOn);
    EXPECT_EQ(l.saver.state.TileWidth, 127);
    EXPECT_EQ(l.saver.state.TileHeight, 64);
}

TEST(SaverLoad, BounceDirectionOnlyForBounce) {
    // The direction is picked at load, so the runs use different times of day and check its range
    // only. In another case, bounce, the setting leaves 0, with which BounceStep stands still.
    for (int run = 0; run < 20; ++run) {
        Loaded l;
        l.f.sys.timeOfDay = 1000 + run * 0.37;
        l.f.sys.SetSetting("Method", "Bounce");
        l.Load();
        EXPECT_GE(l.saver.state.BounceDirection, 1);
        EXPECT_LE(l.saver.state.BounceDirection, 4);
    }
    Loaded other;
    other.f.sys.SetSetting("Method", "bounce");
    other.Load();
    EXPECT_EQ(other.saver.state.BounceDirection, 0);
}

// PatternOn is true at the start of a load, which is why the resize during it recorded 640. It is
// false once a load without a pattern is done, and later window sizes are then ignored.
TEST(SaverResize, RecordsOnlyWhilePatternOn) {
    Loaded l;
    l.Load();
    l.f.sys.screenWidth = 800;
    l.window.width = 800;
    SaverResize(l.saver);
    EXPECT_EQ(l.saver.state.WindowWidthPx, 640) << "PatternOn is false after load without a pattern";
    l.saver.state.PatternOn = true;
    SaverResize(l.saver);
    EXPECT_EQ(l.saver.state.WindowWidthPx, 800);
}

// PatternOn is false here, so the screen size is updated on a resize whether or not the window
// size is recorded.
TEST(SaverResize, TakesTheScreensNewSize) {
    Loaded l;
    l.Load();
    ASSERT_EQ(l.saver.state.ScreenWidth, 640);
    l.f.sys.screenWidth = 800;
    l.f.sys.screenHeight = 600;
    SaverResize(l.saver);
    EXPECT_EQ(l.saver.state.ScreenWidth, 800);
    EXPECT_EQ(l.saver.state.ScreenHeight, 600);
}

// Copies start at 0, 50, up to 600 across, and at 0, 40, up to 480 down. 480 is the window height
// itself, and since the bound is inclusive a thirteenth row starts there. The copies go row by
// row, so index 12 is the end of the first row.
TEST(TileBackground, InclusiveBoundsGive13By13Copies) {
    Loaded l;
    l.saver.state.PatternOn = true;
    l.saver.state.TileWidth = 50;
    l.saver.state.TileHeight = 40;
    l.saver.state.WindowWidthPx = 640;
    l.saver.state.WindowHeightPx = 480;
    TileBackground(l.saver, nullptr);
    auto blits = l.f.sys.CallsStartingWith({"BitBlt"});
    ASSERT_EQ(blits.size(), 13u * 13u);
    EXPECT_EQ(blits.front(), "BitBlt(0,0,50,40,0,0,13369376)");
    EXPECT_EQ(blits[12], "BitBlt(600,0,50,40,0,0,13369376)");
    EXPECT_EQ(blits.back(), "BitBlt(600,480,50,40,0,0,13369376)");
}

TEST(TileBackground, NothingWithoutPatternOrWithoutTileSize) {
    Loaded l;
    l.saver.state.WindowWidthPx = 640;
    l.saver.state.WindowHeightPx = 480;
    l.saver.state.TileWidth = 50;
    l.saver.state.TileHeight = 40;
    TileBackground(l.saver, nullptr);
    l.saver.state.PatternOn = true;
    // A tile width of 0 has to stop the tiling before it begins, since steps of 0 would never
    // reach the window's right edge.
    l.saver.state.TileWidth = 0;
    TileBackground(l.saver, nullptr);
    EXPECT_TRUE(l.f.sys.CallsStartingWith({"BitBlt"}).empty());
}

// Every picture of the test suites, good or bad, as each of the three pictures: the load handler never
// crashes, and a holder that cannot take a file keeps what it had.
TEST(SaverLoad, EveryCorpusPictureAsEveryPicture) {
    const auto corpora = Corpora();
    if (!corpora) GTEST_SKIP() << kNoCorpora;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*corpora)) {
        std::string ext = entry.path().extension().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold.
        for (auto& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (entry.is_regular_file() && (ext == ".bmp" || ext == ".dib" || ext == ".ico" || ext == ".cur" ||
                                        ext == ".wmf" || ext == ".emf" || ext == ".png"))
            files.push_back(entry.path().string());
    }
    // Guards against a wrong or nearly empty folder, with which the loop below would pass without
    // testing much.
    ASSERT_GT(files.size(), 150u);
    for (const std::string& file : files) {
        Loaded l;
        l.f.sys.SetSetting("Picture", file);
        l.f.sys.SetSetting("Picture2", file);
        l.f.sys.SetSetting("Colour", "Pattern");
        l.f.sys.SetSetting("Pattern File", file);
        l.Load();
        for (platform::PictureHolder* holder : {&l.window.main, &l.window.second})
            EXPECT_TRUE(holder->HasPicture()) << file;
        // Holds for files that cannot be loaded as well, so a bad pattern file still leaves a tile
        // with a width.
        EXPECT_GT(l.saver.state.TileWidth, 0) << file;
        EXPECT_LE(l.window.main.Width(), 16384) << file;
    }
}

} // namespace
