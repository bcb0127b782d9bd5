/*
 * Finds the MIDI data in a byte string, inside a RIFF wrapper if there is one, and copies it out
 * only after walking its structure. ExtractMidi picks the range, MidiIsSound checks the header and
 * steps from chunk to chunk, and TrackIsSound steps through the events of a track. They work on
 * views of the caller's bytes, so the only copy is the one made at the end.
 */
#include "platform/MidiFile.h"

#include <cstdint>

namespace platform {
namespace {

// The caller makes sure that four bytes exist at `at`. The uint8_t casts keep a char above 0x7F
// from being sign-extended over the other bytes.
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
    // Each byte gives seven bits, and a set high bit says that another follows: 81 48 gives (1 <<
    // 7) | 0x48 = 200.
    for (int n = 0; n < 4; ++n) {
        if (i >= t.size()) return false;
        auto byte = static_cast<std::uint8_t>(t[i++]);
        *value = (*value << 7) | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks every event of a track: lengths, running status and data bytes must all make sense.
bool TrackIsSound(std::string_view t) {
    std::size_t i = 0;
    std::uint8_t status = 0;
    while (i < t.size()) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(t, i, &delta) || i >= t.size()) return false;
        auto byte = static_cast<std::uint8_t>(t[i]);
        if (byte == 0xFF) {
            if (i + 2 > t.size()) return false;
            auto type = static_cast<std::uint8_t>(t[i + 1]);
            i += 2;
            std::uint32_t length = 0;
            if (!ReadVarLen(t, i, &length) || length > t.size() - i) return false;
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
            continue;
        }
        if (byte & 0x80) {
            if (byte >= 0xF0) return false; // system common messages do not belong in a file
            status = byte;
            ++i;
        } else if (status == 0) {
            return false; // data byte without a status
        }
        // Under running status `i` still points at the first data byte, because only a new status
        // byte moves it. Program change (Cx) and channel pressure (Dx) take one data byte, the
        // other channel messages two.
        std::size_t dataBytes = ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
        if (i + dataBytes > t.size()) return false;
        for (std::size_t k = 0; k < dataBytes; ++k)
            if (static_cast<std::uint8_t>(t[i + k]) & 0x80) return false;
        i += dataBytes;
    }
    return true; // a missing end-of-track event is tolerated
}

bool MidiIsSound(std::string_view m) {
    if (m.size() < 14 || m.substr(0, 4) != "MThd" || Be32(m, 4) < 6) return false;
    std::size_t pos = 8 + Be32(m, 4);
    unsigned tracks = static_cast<std::uint8_t>(m[10]) << 8 | static_cast<std::uint8_t>(m[11]);
    unsigned format = static_cast<std::uint8_t>(m[8]) << 8 | static_cast<std::uint8_t>(m[9]);
    if (format > 2 || tracks == 0 || pos > m.size()) return false;
    unsigned found = 0;
    // Chunks of other types are stepped over, and fewer tracks than the header announces are
    // accepted as long as there is one.
    while (pos + 8 <= m.size() && found < tracks) {
        std::uint32_t length = Be32(m, pos + 4);
        if (length > m.size() - pos - 8) return false;
        if (m.substr(pos, 4) == "MTrk") {
            if (!TrackIsSound(m.substr(pos + 8, length))) return false;
            ++found;
        }
        pos += 8 + length;
    }
    return found > 0;
}

} // namespace

bool ExtractMidi(std::string_view bytes, std::string* midi) {
    std::string_view m = bytes;
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "RMID") {
        // A wrapper without a usable data chunk leaves this empty, and the size check in
        // MidiIsSound then refuses it.
        m = {};
        for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
            std::uint32_t length = Le32(bytes, pos + 4);
            if (length > bytes.size() - pos - 8) break;
            if (bytes.substr(pos, 4) == "data") {
                m = bytes.substr(pos + 8, length);
                break;
            }
            // RIFF pads chunks to an even length: one of 5 bytes at 12 puts the next at 12 + 8 + 5
            // + 1 = 26.
            pos += 8 + length + (length & 1);
        }
    }
    if (!MidiIsSound(m)) return false;
    midi->assign(m);
    return true;
}

} // namespace platform
