/*
 * Starts the background music and keeps it going. StartMusicAtLoad sets up the player for the
 * chosen kind and plays; the completion notice then runs MusicDone, which moves the player on and
 * plays again, so the loop lasts as long as the notice is turned back on. The choice is read
 * afresh at each notice, and CdTrackCounter carries the CD's progress between them.
 */
#include "saver/Music.h"

#include "platform/interface/WindowsApi.h"
#include "store/SettingReadings.h"

void StartMusicAtLoad(Saver& saver) {
    platform::MMControl& player = saver.window.MusicPlayer();
    const std::optional<MusicChoice> music = ReadChoice(setting::kBackgroundMusic);
    const std::string file = ReadSetting(setting::kBackgroundMusicFile);
    // Without a wave output device nothing starts, not even a CD.
    if (win::waveOutGetNumDevs() == 0) return;
    if (music == MusicChoice::Midi) {
        player.SetDeviceType("Sequencer");
        player.SetNotify(false);
        player.SetFileName(file);
        player.SetCommand("open");
        player.SetCommand("play");
        player.SetNotify(true);
    } else if (music == MusicChoice::CdAudio) {
        player.SetDeviceType("CDAudio");
        player.SetNotify(true);
        player.SetCommand("open");
        player.SetCommand("play");
    } else if (music == MusicChoice::Other) {
        player.SetDeviceType("WaveAudio");
        player.SetFileName(file);
        player.SetNotify(false);
        player.SetCommand("open");
        player.SetCommand("play");
        // As for MIDI: without the notice a wave file would play once and never start again.
        player.SetNotify(true);
    }
}

namespace {
// CdTrackCounter holds the tracks still to play plus this, so that 0 can mean "not counted yet".
constexpr double kTrackCounterBase = 10;
} // namespace

void MusicDone(Saver& saver) {
    platform::MMControl& player = saver.window.MusicPlayer();
    SaverState& s = saver.state;
    const std::optional<MusicChoice> music = ReadChoice(setting::kBackgroundMusic);
    // Off while the commands below go out, and on again last, so that the end of the new play
    // leads back here.
    player.SetNotify(false);
    if (music == MusicChoice::Other || music == MusicChoice::Midi) {
        player.SetCommand("prev");
    } else if (music == MusicChoice::CdAudio) {
        // With 12 tracks the counter starts at 22; twelve notices bring it down to 10, and the
        // next reopens the disc and sets 22 again.
        if (s.CdTrackCounter == 0) s.CdTrackCounter = player.Tracks() + kTrackCounterBase;
        if (s.CdTrackCounter - kTrackCounterBase >= 1) {
            player.SetCommand("next");
            s.CdTrackCounter -= 1;
        } else {
            player.SetCommand("close");
            player.SetCommand("open");
            s.CdTrackCounter = player.Tracks() + kTrackCounterBase;
        }
    }
    player.SetCommand("play");
    player.SetNotify(true);
}
