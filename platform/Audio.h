// Sound output through SDL2_mixer: the wave-output device and synchronous sounds.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Starts the first look at the audio output on a thread of its own, for AudioOutputDevices to wait for.
void StartAudioProbe();
// The number of output devices, 0 when none opens. Only tries: an open device keeps a mixing thread
// awake for as long as it is open, so it stays closed until something plays.
unsigned AudioOutputDevices();
// Opens the audio output for playing (once; it then stays open); false when none opens.
bool UseAudio();

// Plays a wave file to its end before returning, or until SIGTERM or SIGINT comes. `useDefault`: a sound
// that cannot be played (also any file that is not a RIFF wave) is replaced by the platform's default
// sound. False when nothing could be played.
bool PlaySoundSync(const std::string& path, bool useDefault);

// Whether the bytes begin as a RIFF wave file does.
bool IsWaveFile(std::string_view bytes);

// Where a bare sound name is looked for: the current folder, the Windows directory, the data folder.
std::string FindSoundFile(std::string_view name);

} // namespace platform
