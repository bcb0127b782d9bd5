/*
 * Converts between UTF-8 and one-byte text in which a NUL introduces whatever the code page lacks.
 * Encoding steps through its input with Utf8At and tries Cp1252Of on each character; decoding goes
 * the other way, CarriedAt reading what follows a NUL and AppendUtf8 writing the rest. What the
 * encoder writes after a NUL must stay in step with CarriedAt, since decoding and cutting both
 * learn from it where a character ends. No state is kept between calls.
 */
#include "platform/text/Cp1252.h"

#include <array>

namespace platform {
namespace {

// 0x80 to 0x9F. The five bytes the code page leaves undefined stand for the C1 control of their number.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A carried character starts with a NUL; a carried byte that is not UTF-8 with a NUL and this one.
constexpr char kMark = '\0';
// Cannot be mistaken for a carried character, whose UTF-8 form has at least two bytes and so
// starts at 0xC2 or above.
constexpr char kRawByte = '\x01';

// How many bytes the carried character at `pos` (a NUL) takes, and what it stands for; 1 and nothing for a
// NUL that carries nothing whole.
struct Carried {
    std::size_t length = 1;
    std::string_view utf8;
};

Carried CarriedAt(std::string_view ansi, std::size_t pos) {
    if (pos + 2 < ansi.size() && ansi[pos + 1] == kRawByte) return {3, ansi.substr(pos + 2, 1)};
    if (pos + 1 >= ansi.size()) return {};
    Utf8Char c = Utf8At(ansi, pos + 1);
    // An ASCII byte after the NUL is not carried, as the encoder never marks one: the NUL is
    // passed over alone and the byte then read as ordinary text.
    if (c.length < 2) return {};
    return {1 + c.length, ansi.substr(pos + 1, c.length)};
}

} // namespace

char32_t UnicodeOfCp1252(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : byte;
}

// The table is searched for what is left, so U+20AC, at index 0, gives 0x80, while U+0080 is not
// in it and gives nullopt.
std::optional<unsigned char> Cp1252Of(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

Utf8Char Utf8At(std::string_view s, std::size_t pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    if (b < 0x80) return {b, 1};
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 and up only values past U+10FFFF;
    // they get length 0, as continuation bytes do.
    std::size_t length = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? (b < 0xF0 ? 3 : 0) : b >= 0xC2 ? 2 : 0;
    if (length == 0 || pos + length > s.size()) return {};
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t c = b & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return {};
        c = (c << 6) | (byte(pos + i) & 0x3F);
    }
    // Least value that needs each length, indexed by the length; E0 80 80 decodes to 0 and is
    // refused as overlong.
    constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kLeast[length] || c > 0x10FFFF) return {};
    return {c, length};
}

std::string Utf8ForDisplay(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Char c = Utf8At(text, i);
        // One bad byte or NUL anywhere makes the whole text count as ANSI, including the part
        // already passed.
        if (c.length == 0 || c.value == 0) return Utf8FromAnsi(text);
        i += c.length;
    }
    return std::string(text);
}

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

std::string AnsiFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        Utf8Char c = Utf8At(utf8, pos);
        // A NUL in the input is carried as a raw byte too, so that each NUL in the result is a
        // mark.
        if (c.length == 0 || c.value == 0) {
            out.push_back(kMark);
            out.push_back(kRawByte);
            out.push_back(utf8[pos]);
            ++pos;
            continue;
        }
        if (auto a = Cp1252Of(c.value)) {
            out.push_back(static_cast<char>(*a));
        } else {
            out.push_back(kMark);
            out.append(utf8.substr(pos, c.length));
        }
        pos += c.length;
    }
    return out;
}

std::string Utf8FromAnsi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (std::size_t pos = 0; pos < ansi.size();) {
        if (ansi[pos] == kMark) {
            Carried c = CarriedAt(ansi, pos);
            out.append(c.utf8);
            // At least 1 even for a NUL that carries nothing, so the loop moves on.
            pos += c.length;
            continue;
        }
        AppendUtf8(out, UnicodeOfCp1252(static_cast<unsigned char>(ansi[pos])));
        ++pos;
    }
    return out;
}

bool HoldsWideCharacters(std::string_view ansi) {
    return ansi.find(kMark) != std::string_view::npos;
}

std::size_t WholeCharacters(std::string_view ansi, std::size_t limit) {
    if (ansi.size() <= limit) return ansi.size();
    std::size_t pos = 0;
    while (pos < limit) {
        // CarriedAt sees the text beyond the limit, so it knows the full length: for "a", NUL, E2
        // 82 AC and a limit of 3, the next end would be 5, and the cut falls at 1.
        std::size_t next = pos + (ansi[pos] == kMark ? CarriedAt(ansi, pos).length : 1);
        if (next > limit) break;
        pos = next;
    }
    return pos;
}

} // namespace platform
