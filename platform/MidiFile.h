// Checking and unwrapping of MIDI files before they reach the synthesiser, which accepts anything.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The MIDI data of a standard MIDI file or of a RIFF RMID wrapper, if its structure is sound.
bool ExtractMidi(std::string_view bytes, std::string* midi);

} // namespace platform
