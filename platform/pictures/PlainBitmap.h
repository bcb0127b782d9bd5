// The program's own pictures, read without Qt's image readers: the first use of those looks through every
// image plug-in installed, which costs a start-up a few milliseconds it need not spend on its own pictures.
#pragma once

#include <QImage>

#include <string_view>

namespace platform {

// A bitmap file with a 40-byte header, 256 colours or fewer and no compression, as RGB32; a null image for
// anything else (which the full decoder then reads).
QImage ReadPlainBitmap(std::string_view bytes);

} // namespace platform
