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

QImage FlatPicture(const PictureHolder& holder) {
    const auto& image = holder.Image();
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
