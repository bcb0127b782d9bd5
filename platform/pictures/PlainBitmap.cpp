/*
 * Turns the bytes of an uncompressed 8-bit palette bitmap into an RGB32 image. The header is
 * checked first, and its sizes and offset are held against the length of the input before the
 * palette or the pixels are read. The palette is then expanded to RGB, and each pixel byte becomes
 * an index into it.
 */
#include "platform/pictures/PlainBitmap.h"

#include "platform/pictures/LittleEndian.h"

#include <cstdint>
#include <cstdlib>

namespace platform {

QImage ReadPlainBitmap(std::string_view b) {
    constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
    constexpr int kLargest = 4096;
    if (b.size() < kFileHeader + kInfoHeader || b[0] != 'B' || b[1] != 'M' || Le32(b, 14) != kInfoHeader)
        return {};
    const auto width = static_cast<std::int32_t>(Le32(b, 18)),
               height = static_cast<std::int32_t>(Le32(b, 22));
    const std::uint16_t planes = Le16(b, 26), bits = Le16(b, 28);
    const std::uint32_t compression = Le32(b, 30), offset = Le32(b, 10);
    std::uint32_t colours = Le32(b, 46);
    if (planes != 1 || bits != 8 || compression != 0 || width <= 0 || width > kLargest || height == 0 ||
        std::abs(height) > kLargest)
        return {};
    // A count of zero means the full 256 entries.
    if (colours == 0) colours = 256;
    if (colours > 256 || kFileHeader + kInfoHeader + 4 * std::size_t{colours} > b.size()) return {};
    const int rows = std::abs(height);
    // Rows are padded to a multiple of four bytes: a width of 5 takes 8.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
    // The offset is checked first, so the subtraction cannot wrap below zero.
    if (offset > b.size() || stride * static_cast<std::size_t>(rows) > b.size() - offset) return {};
    // Entries past the file's count stay zero, so any pixel byte indexes inside the table.
    QRgb palette[256] = {};
    for (std::uint32_t i = 0; i < colours; ++i) {
        const std::size_t at = kFileHeader + kInfoHeader + 4 * std::size_t{i};
        palette[i] = qRgb(static_cast<std::uint8_t>(b[at + 2]), static_cast<std::uint8_t>(b[at + 1]),
                          static_cast<std::uint8_t>(b[at]));
    }
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull()) return {};
    for (int y = 0; y < rows; ++y) {
        // Rows go from the bottom up unless the height is negative.
        const char* in = b.data() + offset + stride * static_cast<std::size_t>(height > 0 ? rows - 1 - y : y);
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) out[x] = palette[static_cast<std::uint8_t>(in[x])];
    }
    return image;
}

} // namespace platform
