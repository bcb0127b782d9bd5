/*
 * Paints picture holders with QPainter: single blits, the tiled background of a saver window, and
 * a flattened copy of one picture. All three follow one rule: the holder's back colour goes down
 * first wherever its image is missing or has an alpha channel, and an opaque image is drawn
 * without it.
 */
#include "platform/screen/QtPaint.h"

#include "platform/interface/PictureHolder.h"

#include <QImage>

#include <algorithm>

namespace platform {

void PainterDC::Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) {
    const QRect target(x, y, cx, cy);
    if (!target.intersects(dirty)) return; // clipped away
    const auto& image = source.Image();
    if (!image || image->hasAlphaChannel()) painter.fillRect(target, ColorFromRgb(source.BackColor()));
    if (image) painter.drawImage(target, *image, QRect(xSrc, ySrc, cx, cy));
}

void PaintBackground(QPainter& painter, const QRect& area, std::uint32_t backColor,
                     TiledBackground& background) {
    // Qt's raster engine hands a tiled fill of 96 rows or more to its thread pool and waits for it: more
    // than these small fills cost, and a pool of idle threads afterwards. Bands of this many rows stay here.
    constexpr int kBandRows = 64;
    const auto& fills = background.Fills();
    if (!background.Covers(Rect{area.x(), area.y(), area.width(), area.height()}))
        painter.fillRect(area, ColorFromRgb(backColor));
    for (const TiledBackground::Fill& fill : fills) {
        const auto& image = fill.tile->Image();
        QBrush tiles;
        if (image) {
            tiles = QBrush(*image);
            // A texture brush starts at the painter's origin; the shift ties the pattern to the
            // fill's origin, so separately painted parts join without a seam.
            tiles.setTransform(QTransform::fromTranslate(fill.originX, fill.originY));
        }
        const bool showsBackColor = !image || image->hasAlphaChannel();
        for (const Rect& part : fill.area) {
            const QRect in = QRect(part.left, part.top, part.width, part.height).intersected(area);
            if (in.isEmpty()) continue;
            if (showsBackColor) painter.fillRect(in, ColorFromRgb(fill.tile->BackColor()));
            if (!image) continue;
            // bottom() is the last row inside, hence the + 1: 150 rows from 0 go as bands of 64,
            // 64 and 22.
            for (int y = in.top(); y <= in.bottom(); y += kBandRows)
                painter.fillRect(QRect(in.left(), y, in.width(), std::min(kBandRows, in.bottom() + 1 - y)),
                                 tiles);
        }
    }
}

QImage FlatPicture(const PictureHolder& holder) {
    const auto& image = holder.Image();
    // With no transparency to blend, converting the format is enough; otherwise the image is drawn
    // over a filled copy of the holder's size.
    if (image && !image->hasAlphaChannel()) return image->convertToFormat(QImage::Format_RGB32);
    QImage flat(holder.Width(), holder.Height(), QImage::Format_RGB32);
    flat.fill(ColorFromRgb(holder.BackColor()));
    if (image) {
        QPainter painter(&flat);
        painter.drawImage(0, 0, *image);
    }
    return flat;
}

} // namespace platform
