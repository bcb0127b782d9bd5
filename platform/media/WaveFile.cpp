#include "platform/media/WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {
namespace {

std::uint32_t Le(std::string_view bytes, std::size_t at, int count) {
    std::uint32_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

} // namespace

Status CheckWaveFile(std::string_view bytes) {
    const Failure notWave = Fail("not a wave file");
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return notWave;
    // The chunks after the header, each an even number of bytes long; the format chunk may come anywhere.
    for (std::size_t at = 12; bytes.size() - at >= 8;) {
        const std::size_t size = Le(bytes, at + 4, 4);
        if (bytes.substr(at, 4) == "fmt ") {
            // Format tag, channels, samples a second: the first 8 bytes of every format chunk.
            if (size < 14 || bytes.size() - at - 8 < size) return notWave;
            const std::uint32_t channels = Le(bytes, at + 10, 2);
            const std::uint32_t rate = Le(bytes, at + 12, 4);
            if (channels == 0) return Fail("a wave file without channels");
            if (rate < kLowestWaveRate)
                return Fail("a wave file at " + std::to_string(rate) + " Hz, below the " +
                            std::to_string(kLowestWaveRate) + " Hz it takes to be played");
            return Ok();
        }
        const std::size_t next = size + (size & 1);
        if (bytes.size() - at - 8 < next) break;
        at += 8 + next;
    }
    return notWave;
}

} // namespace platform
