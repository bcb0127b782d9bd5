// The look at a wave file's format chunk before the sound library, which divides by its channel count and
// resamples its rate in buffers that grow as the rate shrinks.
#include "platform/media/WaveFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body + std::string(body.size() % 2, '\0');
}

std::string Format(std::uint32_t channels, std::uint32_t rate) {
    return Chunk("fmt ", Le(1, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * channels * 2, 4) +
                             Le(channels * 2, 2) + Le(16, 2));
}

std::string Riff(const std::string& chunks) {
    return "RIFF" + Le(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

const std::string kData = Chunk("data", std::string(400, '\x10'));

TEST(CheckWaveFile, ChannelsAndRateOfTheFormatChunkDecide) {
    struct Case {
        std::string bytes;
        std::string reason; // empty: played
    };
    const std::string notWave = "not a wave file";
    const std::string good = Riff(Format(2, 44100) + kData);
    const std::vector<Case> cases = {
        {good, ""},
        {Riff(Format(1, 8000) + kData), ""},
        {Riff(Format(1, 4000) + kData), ""},
        // Chunks before the format, one of an odd length with its pad byte.
        {Riff(Chunk("LIST", "abc") + Chunk("JUNK", "1234") + Format(1, 22050) + kData), ""},
        {Riff(Format(0, 22050) + kData), "a wave file without channels"},
        {Riff(Format(1, 2) + kData), "a wave file at 2 Hz, below the 4000 Hz it takes to be played"},
        {Riff(Format(1, 3999) + kData), "a wave file at 3999 Hz, below the 4000 Hz it takes to be played"},
        {Riff(Format(1, 0) + kData), "a wave file at 0 Hz, below the 4000 Hz it takes to be played"},
        {Riff(kData), notWave},                              // no format chunk
        {good.substr(0, 30), notWave},                       // cut inside the format chunk
        {Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2))), notWave}, // a format chunk too short to say the rate
        {"RIFF" + Le(100, 4) + "AVI " + Format(1, 22050), notWave},
        {"MThd" + std::string(40, '\0'), notWave},
        {"", notWave},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const platform::Status checked = platform::CheckWaveFile(cases[i].bytes);
        EXPECT_EQ(checked.ok(), cases[i].reason.empty()) << "case " << i;
        EXPECT_EQ(checked.reason(), cases[i].reason) << "case " << i;
    }
}

} // namespace
