// ImageMagick, for what Qt cannot read: metafiles and the rare BMP and icon variants. It comes from a
// module of the program's own, loaded when the first such file is read: most runs never need it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct MagickPicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra; // width x height pixels, 4 bytes each, row by row
};

struct MagickLibrary {
    // Sets ImageMagick up (once): one thread, no disk, no picture larger than `maxSide` on a side.
    void (*initialise)(int maxSide);
    // The picture in `bytes` read as `format` ("WMF", "BMP", "ICO"); false when it cannot be read or is
    // larger than `maxSide` on a side.
    bool (*decode)(const char* bytes, std::size_t size, const char* format, int maxSide, MagickPicture* out);
};

// The table, loading its module on first use; null when the module cannot be loaded (said on standard
// error). From the user-interface thread only.
const MagickLibrary* Magick();

} // namespace platform
