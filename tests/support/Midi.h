// Builds small standard MIDI files for tests, event by event, and writes them.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace midi {

// One entry in the list that Track encodes. The delta becomes a variable-length number, while the
// bytes are copied untouched, so they must already be complete.
struct Event {
    std::uint32_t delta; // ticks since the event before
    std::string bytes;   // status and data, or a whole meta event
};

inline std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// The low seven bits form the last byte, with its top bit clear; each higher group goes in front
// with the top bit set, meaning more follows. 200 splits into 1 and 0x48 and becomes 81 48, and 0
// still gives one byte.
inline std::string VarLen(std::uint32_t v) {
    std::string out(1, static_cast<char>(v & 0x7F));
    while (v >>= 7) out.insert(out.begin(), static_cast<char>((v & 0x7F) | 0x80));
    return out;
}

inline std::string Tempo(std::uint32_t microsecondsPerQuarter) {
    return Bytes({0xFF, 0x51, 3, static_cast<int>(microsecondsPerQuarter >> 16 & 0xFF),
                  static_cast<int>(microsecondsPerQuarter >> 8 & 0xFF),
                  static_cast<int>(microsecondsPerQuarter & 0xFF)});
}
inline std::string EndOfTrack() {
    return Bytes({0xFF, 0x2F, 0});
}

inline std::string BigEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>(v >> (8 * i) & 0xFF));
    return out;
}

// The length is taken after the deltas are encoded, so it counts bytes, not events. No end marker
// is added: the caller passes EndOfTrack as the last event.
inline std::string Track(const std::vector<Event>& events) {
    std::string body;
    for (const Event& e : events) body += VarLen(e.delta) + e.bytes;
    return "MTrk" + BigEndian(static_cast<std::uint32_t>(body.size()), 4) + body;
}

inline std::string File(unsigned format, unsigned division, const std::vector<std::string>& tracks) {
    std::string out = "MThd" + BigEndian(6, 4) + BigEndian(format, 2) +
                      BigEndian(static_cast<std::uint32_t>(tracks.size()), 2) + BigEndian(division, 2);
    for (const std::string& t : tracks) out += t;
    return out;
}

} // namespace midi

// One piano note of a quarter second, then the end of the track.
inline void WriteMidi(const std::string& path) {
    using midi::Bytes;
    // With no tempo event, the MIDI default of 500000 microseconds per quarter note applies: 0x30
    // is 48 of 96 ticks, half a quarter note, or 0.25 seconds.
    std::ofstream(path, std::ios::binary) << midi::File(0, 96,
                                                        {midi::Track({{0, Bytes({0xC0, 0x00})},
                                                                      {0, Bytes({0x90, 0x3C, 0x64})},
                                                                      {0x30, Bytes({0x80, 0x3C, 0x40})},
                                                                      {0, midi::EndOfTrack()}})});
}
