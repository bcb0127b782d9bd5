// The MIDI check and the RMID unwrapping on any bytes: no crash, and what is handed to the synthesiser is
// plain MIDI that passes the check again unchanged and whose length, when it has one, is a number of seconds.
#include "platform/media/MidiFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::Result<std::string> extracted =
        platform::ExtractMidi(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!extracted) return 0;
    const std::string& midi = extracted.value();
    const platform::Result<std::string> again = platform::ExtractMidi(midi);
    if (midi.size() > size || !again || again.value() != midi) std::abort();
    const auto seconds = platform::MidiDuration(midi);
    if (seconds && (!std::isfinite(*seconds) || *seconds < 0)) std::abort();
    return 0;
}
