// The number a setting's text stands for, and the whole numbers made from it.
#pragma once

#include <cstdint>
#include <string_view>

// The number a text begins with: leading blanks skipped, an optional sign, digits with an optional decimal
// point. A text that does not begin with a number gives 0.
double Val(std::string_view text);

// A whole number for a 16-bit integer: halves go to the even neighbour; out-of-range values are clamped.
std::int16_t CInt(double value);
// The same for a 32-bit integer.
std::int32_t CLng(double value);
