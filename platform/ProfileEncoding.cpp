/*
 * Turns the bytes of a profile file into text that can be edited, and back into the same encoding.
 * DecodeProfile goes by the byte-order mark: UTF-16 becomes UTF-8, while UTF-8 and unmarked bytes
 * are taken as they are, less the mark. EncodeProfile puts back the mark, the encoding and an odd
 * last byte. AnsiFromUtf8 and Utf8FromAnsi translate between that UTF-8 text and Windows-1252.
 */
#include "platform/ProfileEncoding.h"

#include "platform/Cp1252.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LEMark = "\xFF\xFE";
constexpr std::string_view kUtf16BEMark = "\xFE\xFF";

// U+20AC, for example, becomes E2 82 AC. A lone surrogate gets the three-byte form too, which
// Utf8At accepts, so that it survives decoding and encoding.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The code point at `pos`, and how many bytes it takes; nullopt-like 0 bytes for a byte that starts no
// well-formed sequence. Surrogates in three-byte form are accepted: UTF-16 that did not pair up.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

CodePoint Utf8At(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    if (b < 0x80) return {b, 1};
    // C0 and C1 could only start overlong forms, and F5 and above lie beyond U+10FFFF; they give
    // 0, as do the continuation bytes 80 to BF.
    std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (length == 0 || pos + length > s.size()) return {};
    // The mask leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return {};
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // The least value for each length, which refuses overlong forms: E0 80 80 decodes to 0, below
    // 0x800.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF) return {};
    return {c, length};
}

char16_t Unit16(std::string_view bytes, std::size_t pos, bool littleEndian) {
    auto lo = static_cast<unsigned char>(bytes[pos + (littleEndian ? 0 : 1)]);
    auto hi = static_cast<unsigned char>(bytes[pos + (littleEndian ? 1 : 0)]);
    return static_cast<char16_t>(hi << 8 | lo);
}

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
    // An odd last byte is no whole unit: of 7 bytes, 6 are decoded and the seventh goes into
    // `tail`.
    std::size_t end = bytes.size() - (bytes.size() % 2);
    d.text.reserve(end);
    for (std::size_t pos = 2; pos < end; pos += 2) {
        char32_t u = Unit16(bytes, pos, le);
        if (IsHighSurrogate(u) && pos + 2 < end) {
            char32_t next = Unit16(bytes, pos + 2, le);
            if (IsLowSurrogate(next)) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
                // its partner falls through and is appended alone.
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
    out.reserve(2 + d.text.size() * 2 + d.tail.size());
    for (std::size_t pos = 0; pos < d.text.size();) {
        CodePoint c = Utf8At(d.text, pos);
        // The length of 1 keeps the loop moving past a malformed byte.
        if (c.length == 0) c = {0xFFFD, 1}; // not made by DecodeProfile
        if (c.value >= 0x10000) {
            // The reverse of the pairing in DecodeProfile: 0x1F600 less 0x10000 is 0xF600, which
            // splits into 0x3D and 0x200, so D83D DE00.
            AppendUnit16(out, 0xD800 + ((c.value - 0x10000) >> 10), le);
            AppendUnit16(out, 0xDC00 + ((c.value - 0x10000) & 0x3FF), le);
        } else {
            AppendUnit16(out, c.value, le);
        }
        pos += c.length;
    }
    return out + d.tail;
}

std::string AnsiFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        CodePoint c = Utf8At(utf8, pos);
        // A malformed sequence is passed one byte at a time, so each of its bytes can become a '?'
        // of its own.
        pos += c.length ? c.length : 1;
        if (c.length == 0) {
            out.push_back('?');
        } else if (c.value == 0 || (c.value >= 0x80 && c.value <= 0x9F &&
                                    UnicodeOfCp1252(static_cast<unsigned char>(c.value)) == 0)) {
            // Utf8FromAnsi turns a byte without a Windows-1252 character into the code point of
            // the same number; this turns it back, so such bytes survive the round trip.
            out.push_back(static_cast<char>(c.value));
        } else {
            auto a = Cp1252Of(c.value);
            out.push_back(a ? static_cast<char>(*a) : '?');
        }
    }
    return out;
}

std::string Utf8FromAnsi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        auto b = static_cast<unsigned char>(ch);
        char16_t u = UnicodeOfCp1252(b);
        // A result of 0 means that the byte has no character, and the byte's own number stands in
        // for it.
        AppendUtf8(out, u ? u : b);
    }
    return out;
}

} // namespace platform
