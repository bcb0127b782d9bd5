// Writes small 16-bit PCM wave files for tests, and reads back what SDL's file audio driver played.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// `samples` interleaved for `channels` channels.
inline void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int channels,
                      int rate) {
    std::ofstream f(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    f << "RIFF";
    put32(36 + bytes);
    f << "WAVEfmt ";
    put32(16), put16(1), put16(static_cast<std::uint16_t>(channels)), put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * 2)), put16(static_cast<std::uint16_t>(channels * 2)),
        put16(16);
    f << "data";
    put32(bytes);
    f.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// A square wave of `amplitude`, its level changing every 25 frames.
inline std::vector<std::int16_t> SquareWave(double seconds, int amplitude, int channels, int rate) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(static_cast<std::int16_t>((i / 25) % 2 ? amplitude : -amplitude));
    return out;
}

// The 16-bit samples in a raw audio file (SDL's disk driver output), as far as it has been written.
inline std::vector<std::int16_t> ReadRawSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), 2)) samples.push_back(v);
    return samples;
}

// How many of `samples` are louder than `level`.
inline std::size_t CountLoud(const std::vector<std::int16_t>& samples, int level) {
    std::size_t loud = 0;
    for (std::int16_t v : samples) loud += v > level || v < -level;
    return loud;
}
