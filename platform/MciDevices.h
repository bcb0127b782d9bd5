// The devices behind the multimedia control. Each returns null when the device cannot be opened.
#pragma once

#include "platform/MciDevice.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

std::unique_ptr<MciDevice> OpenSequencer(const std::string& file);
std::unique_ptr<MciDevice> OpenWaveAudio(const std::string& file);
std::unique_ptr<MciDevice> OpenCdAudio();

// The MIDI data of a standard MIDI file or of a RIFF RMID wrapper, if its structure is sound.
bool ExtractMidi(std::string_view bytes, std::string* midi);

} // namespace platform
