/*
 * Paints the group box itself: two offset rectangles make the etched line, and the caption covers
 * part of its top edge.
 */
#include "platform/forms/SSFrame.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace platform {

SSFrame::SSFrame(QWidget* parent) : QGroupBox(parent) {}

void SSFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line: shadow with a highlight inside it, as the dialog's other 3-D lines.
    const QRect box = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(QColor(128, 128, 128));
    // A one-pixel pen draws one pixel beyond the given width: in a frame 100 wide, grey spans
    // columns 0 to 98 and white 1 to 99.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(box.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    // Wipes the line behind the caption, so it must follow both rectangles.
    painter.fillRect(caption, palette().window());
    style()->drawItemText(&painter, caption, Qt::AlignCenter, palette(), isEnabled(), title(),
                          QPalette::WindowText);
}

} // namespace platform
