// Checking and unwrapping of MIDI files before they reach the synthesiser, which accepts anything.
#pragma once

#include "platform/interface/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The MIDI data of a standard MIDI file or of a RIFF RMID wrapper; why not, when its structure is not sound.
Result<std::string> ExtractMidi(std::string_view bytes);

// How long MIDI data plays, in seconds: up to its last event (the end of its longest track), tempo changes
// included. Nothing when its structure is not sound.
[[nodiscard]] std::optional<double> MidiDuration(std::string_view midi);

} // namespace platform
