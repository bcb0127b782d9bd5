// The device context of a window being painted.
#pragma once

#include "platform/BlitTarget.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <cstdint>

namespace platform {

class PainterDC final : public BlitTarget {
public:
    explicit PainterDC(QPainter& painter, const QRect& dirty) : painter(painter), dirty(dirty) {}
    void Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) override;
    QPainter& painter;
    const QRect dirty; // what needs painting; blits outside it are skipped
};

// A Windows RGB number, 0x00BBGGRR.
inline QColor ColorFromRgb(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The holder's picture as it shows on screen: over the holder's back colour where it is transparent.
QImage FlatPicture(const PictureHolder& holder);

} // namespace platform
