// Windows colours as the toolkit's: the dialogs and the saver window both get them from settings.
#pragma once

#include <QColor>

#include <cstdint>

namespace platform {

// A Windows RGB number, 0x00BBGGRR.
inline QColor ColorFromRgb(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace platform
