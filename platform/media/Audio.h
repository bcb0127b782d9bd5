// Sound output through SDL2_mixer: the wave-output device and synchronous sounds.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// How long the audio output may stay open: while the platform that holds this lives. The output opens when
// something first plays and closes when the session ends, so that the next platform opens it afresh (on
// the driver its environment names). SDL has one audio output for the process: one session at a time.
class AudioSession {
public:
    AudioSession() = default;
    ~AudioSession();
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;
};

// Starts the first look at the audio output on a thread of its own, for AudioOutputDevices to wait for.
void StartAudioProbe();
// The number of output devices, 0 when none opens. Only tries: an open device keeps a mixing thread
// awake for as long as it is open, so it stays closed until something plays.
unsigned AudioOutputDevices();
// Opens the audio output for playing (once; it then stays open); false when none opens.
[[nodiscard]] bool UseAudio();

// Plays a wave file to its end before returning, or until a signal to end the program comes or `cutShort`
// says so (the display has gone). `useDefault`: a sound that cannot be played (also any file that is not a
// RIFF wave) is replaced by the platform's default sound. False when nothing could be played.
[[nodiscard]] bool PlaySoundSync(const std::string& path, bool useDefault,
                                 const std::function<bool()>& cutShort = {});

// Where a bare sound or music name is looked for: the current folder, the Windows directory, the data
// folder (in each, without regard to ASCII letter case). Any other name is given back as it is.
std::string FindSoundFile(std::string_view name);

} // namespace platform
