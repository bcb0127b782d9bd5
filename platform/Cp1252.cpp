/*
 * Converts between Windows-1252 bytes and Unicode: only 0x80 to 0x9F need the table, since the
 * other bytes equal their characters' numbers, and the way back searches it.
 */
#include "platform/Cp1252.h"

#include <array>

namespace platform {
namespace {

// 0x80 to 0x9F; 0 where Windows-1252 defines no character.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                            0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

char16_t UnicodeOfCp1252(unsigned char byte) {
    return (byte >= 0x80 && byte <= 0x9F) ? kHigh[byte - 0x80] : byte;
}

std::optional<unsigned char> Cp1252Of(char32_t c) {
    if (c == 0) return std::nullopt;
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    // U+20AC is found at index 0 and gives 0x80; U+0081 is not in the table and ends as nullopt.
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] != 0 && kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

} // namespace platform
