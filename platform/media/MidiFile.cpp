#include "platform/media/MidiFile.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace platform {
namespace {

std::uint32_t Be32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) << 24 |
           static_cast<std::uint8_t>(b[at + 1]) << 16 | static_cast<std::uint8_t>(b[at + 2]) << 8 |
           static_cast<std::uint8_t>(b[at + 3]);
}
std::uint32_t Le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// A variable-length quantity; false past the end or beyond four bytes.
bool ReadVarLen(std::string_view t, std::size_t& i, std::uint32_t* value) {
    *value = 0;
    for (int n = 0; n < 4; ++n) {
        if (i >= t.size()) return false;
        auto byte = static_cast<std::uint8_t>(t[i++]);
        *value = (*value << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// One event of a track: its time in ticks from the start, and for a meta event its type and data.
struct TrackEvent {
    std::uint64_t tick = 0;
    bool meta = false;
    std::uint8_t type = 0;
    std::string_view data;
};

// Walks every event of a track in order, up to its end-of-track event: lengths, running status and data
// bytes must all make sense. False when they do not.
template <class Visit> bool WalkTrack(std::string_view t, Visit&& visit) {
    std::size_t i = 0;
    std::uint8_t status = 0;
    std::uint64_t tick = 0;
    while (i < t.size()) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(t, i, &delta) || i >= t.size()) return false;
        tick += delta;
        auto byte = static_cast<std::uint8_t>(t[i]);
        if (byte == 0xFF) {
            if (i + 2 > t.size()) return false;
            auto type = static_cast<std::uint8_t>(t[i + 1]);
            i += 2;
            std::uint32_t length = 0;
            if (!ReadVarLen(t, i, &length) || length > t.size() - i) return false;
            visit(TrackEvent{tick, true, type, t.substr(i, length)});
            i += length;
            if (type == 0x2F) return true; // end of track
            status = 0;
            continue;
        }
        if (byte == 0xF0 || byte == 0xF7) {
            ++i;
            std::uint32_t length = 0;
            if (!ReadVarLen(t, i, &length) || length > t.size() - i) return false;
            i += length;
            status = 0;
            visit(TrackEvent{tick, false, 0, {}});
            continue;
        }
        if (byte & 0x80) {
            if (byte >= 0xF0) return false; // system common messages do not belong in a file
            status = byte;
            ++i;
        } else if (status == 0) {
            return false; // data byte without a status
        }
        std::size_t dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        if (i + dataBytes > t.size()) return false;
        for (std::size_t k = 0; k < dataBytes; ++k)
            if (static_cast<std::uint8_t>(t[i + k]) & 0x80) return false;
        i += dataBytes;
        visit(TrackEvent{tick, false, 0, {}});
    }
    return true; // a missing end-of-track event is tolerated
}

struct Header {
    unsigned format = 0, tracks = 0, division = 0;
    std::size_t firstChunk = 0;
};

std::optional<Header> ReadHeader(std::string_view m) {
    if (m.size() < 14 || m.substr(0, 4) != "MThd" || Be32(m, 4) < 6) return std::nullopt;
    auto be16 = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<std::uint8_t>(m[at]) << 8 |
                                     static_cast<std::uint8_t>(m[at + 1]));
    };
    Header h{be16(8), be16(10), be16(12), 8 + Be32(m, 4)};
    if (h.format > 2 || h.tracks == 0 || h.firstChunk > m.size()) return std::nullopt;
    return h;
}

// Calls `track` with the bytes of each track chunk the header announces; false when a chunk overruns the
// file or `track` refuses one; `found` counts the tracks.
template <class Track>
bool ForEachTrack(std::string_view m, const Header& h, unsigned* found, Track&& track) {
    std::size_t pos = h.firstChunk;
    *found = 0;
    while (pos + 8 <= m.size() && *found < h.tracks) {
        std::uint32_t length = Be32(m, pos + 4);
        if (length > m.size() - pos - 8) return false;
        if (m.substr(pos, 4) == "MTrk") {
            if (!track(m.substr(pos + 8, length))) return false;
            ++*found;
        }
        pos += 8 + length;
    }
    return true;
}

bool MidiIsSound(std::string_view m) {
    const auto header = ReadHeader(m);
    unsigned found = 0;
    return header &&
           ForEachTrack(m, *header, &found,
                        [](std::string_view t) { return WalkTrack(t, [](const TrackEvent&) {}); }) &&
           found > 0;
}

} // namespace

Result<std::string> ExtractMidi(std::string_view bytes) {
    std::string_view m = bytes;
    const bool wrapped = bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID";
    if (wrapped) {
        m = {};
        for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
            std::uint32_t length = Le32(bytes, pos + 4);
            if (length > bytes.size() - pos - 8) break;
            if (bytes.substr(pos, 4) == "data") {
                m = bytes.substr(pos + 8, length);
                break;
            }
            pos += 8 + length + (length & 1);
        }
    }
    if (!MidiIsSound(m))
        return Fail(wrapped ? "an RMID file without sound MIDI data"
                            : "not a MIDI file whose structure is sound");
    return std::string(m);
}

std::optional<double> MidiDuration(std::string_view midi) {
    const auto header = ReadHeader(midi);
    if (!header) return std::nullopt;
    // Tempo changes hold for every track from their tick on, whichever track carries them.
    std::map<std::uint64_t, std::uint32_t> tempos; // tick -> microseconds per quarter note
    std::uint64_t end = 0;
    unsigned found = 0;
    const bool sound = ForEachTrack(midi, *header, &found, [&](std::string_view t) {
        return WalkTrack(t, [&](const TrackEvent& e) {
            end = std::max(end, e.tick);
            if (e.meta && e.type == 0x51 && e.data.size() == 3)
                tempos[e.tick] = static_cast<std::uint32_t>(static_cast<std::uint8_t>(e.data[0]) << 16 |
                                                            static_cast<std::uint8_t>(e.data[1]) << 8 |
                                                            static_cast<std::uint8_t>(e.data[2]));
        });
    });
    if (!sound || found == 0) return std::nullopt;
    if (header->division & 0x8000) {
        // Time code: frames per second (29 stands for 29.97) and ticks per frame.
        const int fps = -static_cast<std::int8_t>(header->division >> 8);
        const int ticksPerFrame = static_cast<int>(header->division & 0xFF);
        if (fps <= 0 || ticksPerFrame == 0) return std::nullopt;
        return static_cast<double>(end) / ((fps == 29 ? 29.97 : fps) * ticksPerFrame);
    }
    if (header->division == 0) return std::nullopt;
    double seconds = 0;
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000; // 120 beats a minute until the file says otherwise
    auto advance = [&](std::uint64_t to) {
        seconds += static_cast<double>(to - tick) * tempo / 1e6 / header->division;
        tick = to;
    };
    for (const auto& [at, microseconds] : tempos) {
        if (at >= end) break;
        advance(at);
        tempo = microseconds;
    }
    advance(end);
    return seconds;
}

} // namespace platform
