#include "saver/Music.h"

#include "platform/Win.h"
#include "store/SettingsStore.h"

void StartMusicAtLoad(Saver& saver) {
    platform::MMControl& player = saver.window.MusicPlayer();
    std::string music = ReadSetting("Background Music");
    std::string file = ReadSetting("Background Music File");
    if (win::waveOutGetNumDevs() == 0) return;
    if (music == "MIDI") {
        player.SetDeviceType("Sequencer");
        player.SetNotify(false);
        player.SetFileName(file);
        player.SetCommand("open");
        player.SetCommand("play");
        player.SetNotify(true);
    } else if (music == "CD Audio") {
        player.SetDeviceType("CDAudio");
        player.SetNotify(true);
        player.SetCommand("open");
        player.SetCommand("play");
    } else if (music == "Other") {
        player.SetDeviceType("WaveAudio");
        player.SetFileName(file);
        player.SetNotify(false);
        player.SetCommand("open");
        player.SetCommand("play");
        // As for MIDI: without the notice a wave file would play once and never start again.
        player.SetNotify(true);
    }
}

void MusicDone(Saver& saver) {
    platform::MMControl& player = saver.window.MusicPlayer();
    SaverState& s = saver.state;
    std::string music = ReadSetting("Background Music");
    player.SetNotify(false);
    if (music == "Other" || music == "MIDI") {
        player.SetCommand("prev");
    } else if (music == "CD Audio") {
        if (s.CdTrackCounter == 0) s.CdTrackCounter = player.Tracks() + 10;
        if (s.CdTrackCounter - 10 >= 1) {
            player.SetCommand("next");
            s.CdTrackCounter -= 1;
        } else {
            player.SetCommand("close");
            player.SetCommand("open");
            s.CdTrackCounter = player.Tracks() + 10;
        }
    }
    player.SetCommand("play");
    player.SetNotify(true);
}
