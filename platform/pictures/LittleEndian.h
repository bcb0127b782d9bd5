// The little-endian numbers of Windows picture files, read from their bytes: 0 past the end, so that a
// file cut short reads as a header that checks fail on, never as a read beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

inline std::uint32_t Le32(std::string_view b, std::size_t at) {
    if (at + 4 > b.size()) return 0;
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

inline std::uint16_t Le16(std::string_view b, std::size_t at) {
    if (at + 2 > b.size()) return 0;
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1])
                                                                             << 8);
}

} // namespace platform
