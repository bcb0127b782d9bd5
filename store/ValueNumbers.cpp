/*
 * Reads the number at the start of a text and rounds numbers to whole ones of 16 or 32 bits. Val
 * stops at the first character that does not fit, so "-12.5abc" gives -12.5. CInt and CLng share
 * one template and differ only in the limits they hold the result to.
 */
#include "store/ValueNumbers.h"

#include <cmath>
#include <limits>

double Val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    double value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') value = value * 10 + (s[i++] - '0');
    if (i < s.size() && s[i] == '.') {
        double scale = 0.1;
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, scale /= 10) value += (s[i] - '0') * scale;
    }
    // A very long run of digits overflows to infinity; it becomes the largest double here, before
    // the sign is applied.
    if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
    return negative ? -value : value;
}

namespace {
template <typename Int> Int RoundToEven(double value) {
    constexpr double lo = std::numeric_limits<Int>::min();
    constexpr double hi = std::numeric_limits<Int>::max();
    // NaN would fail both comparisons below and reach the cast, which is undefined for a value the
    // integer cannot hold.
    if (std::isnan(value)) return 0;
    double r = std::nearbyint(value); // the default rounding mode sends halves to the even neighbour
    // Checked after rounding and before the cast: for 16 bits, 2.5 gives 2, 32767.4 gives 32767
    // and 40000 is held at 32767.
    if (r < lo) return std::numeric_limits<Int>::min();
    if (r > hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(r);
}
} // namespace

std::int16_t CInt(double value) {
    return RoundToEven<std::int16_t>(value);
}
std::int32_t CLng(double value) {
    return RoundToEven<std::int32_t>(value);
}
