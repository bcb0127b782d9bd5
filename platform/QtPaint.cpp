/*
 * Paints PictureHolder pictures with QPainter, letting the holder's back colour stand in where an
 * image is missing or may be transparent. PainterDC serves single blits and skips those outside
 * the dirty rectangle, PaintBackground fills a region with plain colour and tiled areas, and
 * FlatPicture turns a holder into one opaque image.
 */
#include "platform/QtPaint.h"

#include "platform/PictureHolder.h"

#include <QImage>

namespace platform {

void PainterDC::Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) {
    const QRect target(x, y, cx, cy);
    if (!target.intersects(dirty)) return; // clipped away
    const auto& image = source.Image();
    if (!image || image->hasAlphaChannel()) painter.fillRect(target, ColorFromRgb(source.BackColor()));
    if (image) painter.drawImage(target, *image, QRect(xSrc, ySrc, cx, cy));
}

void PaintBackground(QPainter& painter, const QRegion& region, std::uint32_t backColor,
                     TiledBackground& background) {
    const auto& fills = background.Fills();
    for (const QRect& r : region)
        if (!background.Covers(Rect{r.x(), r.y(), r.width(), r.height()}))
            painter.fillRect(r, ColorFromRgb(backColor));
    for (const TiledBackground::Fill& fill : fills) {
        const auto& image = fill.tile->Image();
        QBrush tiles;
        if (image) {
            tiles = QBrush(*image);
            // Shifts the pattern to the fill's own origin: with a tile 32 wide and originX 5,
            // seams fall at 5, 37 and 69, however the region is cut up.
            tiles.setTransform(QTransform::fromTranslate(fill.originX, fill.originY));
        }
        const bool showsBackColor = !image || image->hasAlphaChannel();
        for (const Rect& part : fill.area)
            for (const QRect& r : region) {
                const QRect in = QRect(part.left, part.top, part.width, part.height).intersected(r);
                if (in.isEmpty()) continue;
                if (showsBackColor) painter.fillRect(in, ColorFromRgb(fill.tile->BackColor()));
                if (image) painter.fillRect(in, tiles);
            }
    }
}

QImage FlatPicture(const PictureHolder& holder) {
    const auto& image = holder.Image();
    // An opaque image needs only the format change and keeps its own size; the holder's size
    // counts just in the branch below.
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
