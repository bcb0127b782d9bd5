// The device context of a window being painted.
#pragma once

#include "platform/Window.h"

#include <QPainter>
#include <QRect>

namespace platform {

class PainterDC final : public DeviceContext {
public:
    explicit PainterDC(QPainter& painter, const QRect& dirty) : painter(painter), dirty(dirty) {}
    QPainter& painter;
    const QRect dirty; // what needs painting; blits outside it are skipped
};

// A Windows RGB number, 0x00BBGGRR.
inline QColor ColorFromRgb(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace platform
