/*
 * Checks the exact sequence of property changes and commands the saver sends to its music player,
 * both when it loads and when a piece ends. Each test picks a Background Music setting, calls
 * StartMusicAtLoad or MusicDone on a Player, and compares the fake's log. Property changes and
 * commands share that log, so their order relative to each other is checked as well.
 */
#include "saver/Music.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

struct Player {
    Player() : window(f.sys), saver(window) {}
    std::vector<std::string> Commands() const { return f.sys.CallsStartingWith({"MusicPlayer"}); }
    fake::Installed f;
    fake::SaverWindow window;
    Saver saver;
};

using Calls = std::vector<std::string>;

// The order differs by choice: for the two file choices Notify goes to 1 after play, for CD Audio
// before open. The setting is matched with its case, so midi starts nothing.
TEST(StartMusicAtLoad, EachChoice) {
    struct Case {
        const char* music;
        Calls calls;
    };
    for (const Case& c : {Case{"MIDI",
                               {"MusicPlayer.DeviceType=Sequencer", "MusicPlayer.Notify=0",
                                "MusicPlayer.FileName=/m/song.mid", "MusicPlayer.Command=open",
                                "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}},
                          Case{"CD Audio",
                               {"MusicPlayer.DeviceType=CDAudio", "MusicPlayer.Notify=1",
                                "MusicPlayer.Command=open", "MusicPlayer.Command=play"}},
                          Case{"Other",
                               {"MusicPlayer.DeviceType=WaveAudio", "MusicPlayer.FileName=/m/song.mid",
                                "MusicPlayer.Notify=0", "MusicPlayer.Command=open",
                                "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}},
                          Case{"None", {}}, Case{"midi", {}}, Case{"", {}}}) {
        Player p;
        p.f.sys.SetSetting("Background Music", c.music);
        p.f.sys.SetSetting("Background Music File", "/m/song.mid");
        StartMusicAtLoad(p.saver);
        EXPECT_EQ(p.Commands(), c.calls) << c.music;
    }
}

// The device check covers every kind of music: even a CD is not started when there is no wave
// output.
TEST(StartMusicAtLoad, NothingWithoutAWaveOutputDevice) {
    Player p;
    p.f.sys.waveDevices = 0;
    p.f.sys.SetSetting("Background Music", "CD Audio");
    StartMusicAtLoad(p.saver);
    EXPECT_TRUE(p.Commands().empty());
}

TEST(MusicDone, FilesStartOverFromTheBeginning) {
    for (const char* music : {"MIDI", "Other"}) {
        Player p;
        p.f.sys.SetSetting("Background Music", music);
        MusicDone(p.saver);
        EXPECT_EQ(p.Commands(), (Calls{"MusicPlayer.Notify=0", "MusicPlayer.Command=prev",
                                       "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}))
            << music;
    }
}

TEST(MusicDone, ChangedToNoneSendsPlayWithoutPrev) {
    Player p;
    p.f.sys.SetSetting("Background Music", "None");
    MusicDone(p.saver);
    EXPECT_EQ(p.Commands(),
              (Calls{"MusicPlayer.Notify=0", "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}));
}

// With five tracks, the first five notices each send next. The sixth closes and opens the device
// instead, which starts the disc again, and the one after that sends next once more.
TEST(MusicDone, AFiveTrackDiscStepsThroughAndStartsAgain) {
    Player p;
    p.f.sys.SetSetting("Background Music", "CD Audio");
    p.window.music.tracks = 5;
    for (int notice = 1; notice <= 5; ++notice) {
        // Emptied before each notice, so the comparison sees the commands of that notice alone.
        p.f.sys.calls.clear();
        MusicDone(p.saver);
        EXPECT_EQ(p.Commands(), (Calls{"MusicPlayer.Notify=0", "MusicPlayer.Command=next",
                                       "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}))
            << "notice " << notice;
    }
    p.f.sys.calls.clear();
    MusicDone(p.saver);
    EXPECT_EQ(p.Commands(),
              (Calls{"MusicPlayer.Notify=0", "MusicPlayer.Command=close", "MusicPlayer.Command=open",
                     "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}));
    EXPECT_EQ(p.saver.state.CdTrackCounter, 15);
    p.f.sys.calls.clear();
    MusicDone(p.saver);
    EXPECT_EQ(p.Commands()[1], "MusicPlayer.Command=next");
}

TEST(MusicDone, FailingCommandsAreSkippedAndTheHandlerGoesOn) {
    Player p;
    p.f.sys.SetSetting("Background Music", "MIDI");
    // A failing command is still logged, so the expected list is the same as when all succeed; a
    // handler that stopped at prev would leave it short.
    p.window.music.failing = {"prev", "play"};
    MusicDone(p.saver);
    EXPECT_EQ(p.Commands(), (Calls{"MusicPlayer.Notify=0", "MusicPlayer.Command=prev",
                                   "MusicPlayer.Command=play", "MusicPlayer.Notify=1"}));
}

} // namespace
