/*
 * Converts a profile between its bytes on disk and the text the program works on, choosing the
 * encoding by the byte order mark. DecodeProfile strips the mark and turns UTF-16 into UTF-8,
 * while text without a mark passes through untouched. EncodeProfile goes the other way, putting
 * back the mark and any odd last byte from the encoding and tail that decoding recorded.
 */
#include "platform/profile/ProfileEncoding.h"

#include "platform/text/Cp1252.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

char16_t Unit16(std::string_view bytes, std::size_t pos, bool littleEndian) {
    auto lo = static_cast<unsigned char>(bytes[pos + (littleEndian ? 0 : 1)]);
    auto hi = static_cast<unsigned char>(bytes[pos + (littleEndian ? 1 : 0)]);
    return static_cast<char16_t>(hi << 8 | lo);
}

// Writes the low 16 bits only; a larger value must be split into surrogates first.
void AppendUnit16(std::string& out, char32_t unit, bool littleEndian) {
    char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out.push_back(littleEndian ? lo : hi);
    out.push_back(littleEndian ? hi : lo);
}

bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

} // namespace

DecodedProfile DecodeProfile(std::string_view bytes) {
    DecodedProfile d;
    if (bytes.starts_with(kUtf8Mark)) {
        d.encoding = ProfileEncoding::Utf8;
        d.text = bytes.substr(kUtf8Mark.size());
        return d;
    }
    const bool le = bytes.starts_with(kUtf16LEMark);
    if (!le && !bytes.starts_with(kUtf16BEMark)) {
        d.text = bytes;
        return d;
    }
    d.encoding = le ? ProfileEncoding::Utf16LE : ProfileEncoding::Utf16BE;
    // An odd last byte is no whole unit: of 7 bytes, 6 are decoded and the last goes to the tail.
    std::size_t end = bytes.size() - (bytes.size() % 2);
    d.text.reserve(end);
    for (std::size_t pos = 2; pos < end; pos += 2) {
        char32_t u = Unit16(bytes, pos, le);
        // A high surrogate without its partner is passed on as a single unit, and the unit after
        // it is decoded by itself.
        if (IsHighSurrogate(u) && pos + 2 < end) {
            char32_t next = Unit16(bytes, pos + 2, le);
            if (IsLowSurrogate(next)) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                pos += 2;
            }
        }
        AppendUtf8(d.text, u);
    }
    d.tail = bytes.substr(end);
    return d;
}

std::string EncodeProfile(const DecodedProfile& d) {
    if (d.encoding == ProfileEncoding::Ansi) return d.text;
    if (d.encoding == ProfileEncoding::Utf8) return std::string(kUtf8Mark) + d.text;
    const bool le = d.encoding == ProfileEncoding::Utf16LE;
    std::string out(le ? kUtf16LEMark : kUtf16BEMark);
    // Enough for any text, since no UTF-8 byte yields more than two bytes of UTF-16.
    out.reserve(2 + d.text.size() * 2 + d.tail.size());
    for (std::size_t pos = 0; pos < d.text.size();) {
        Utf8Char c = Utf8At(d.text, pos);
        // The length of 1 also keeps the loop moving past a byte that cannot be decoded.
        if (c.length == 0) c = {0xFFFD, 1}; // not made by DecodeProfile
        if (c.value >= 0x10000) {
            // The reverse of the joining above: 0x1F600 leaves 0xF600, which splits into 0x3D and
            // 0x200, so D83D DE00.
            AppendUnit16(out, 0xD800 + ((c.value - 0x10000) >> 10), le);
            AppendUnit16(out, 0xDC00 + ((c.value - 0x10000) & 0x3FF), le);
        } else {
            AppendUnit16(out, c.value, le);
        }
        pos += c.length;
    }
    return out + d.tail;
}

} // namespace platform
