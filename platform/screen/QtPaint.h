// The device context of a window being painted.
#pragma once

#include "platform/forms/RgbColor.h"
#include "platform/interface/BlitTarget.h"
#include "platform/screen/TiledBackground.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <cstdint>

namespace platform {

class PainterDC final : public BlitTarget {
public:
    explicit PainterDC(QPainter& painter, const QRect& dirty) : painter(painter), dirty(dirty) {}
    void Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) override;
    QPainter& painter;
    const QRect dirty; // what needs painting; blits outside it are skipped
};

// Paints `area` of a saver window: its back colour where no tile covers it, then the tiles.
void PaintBackground(QPainter& painter, const QRect& area, std::uint32_t backColor,
                     TiledBackground& background);

// The holder's picture as it shows on screen: over the holder's back colour where it is transparent.
QImage FlatPicture(const PictureHolder& holder);

} // namespace platform
