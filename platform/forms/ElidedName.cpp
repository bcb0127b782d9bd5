#include "platform/forms/ElidedName.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>

namespace platform {
namespace {

// The whole file name after as much of the folder as fits; a file name too long for that loses its middle.
QString Elided(const QString& name, const QFontMetrics& metrics, int width) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const QString file = name.mid(slash);
        const int left = width - metrics.horizontalAdvance(file);
        if (left > metrics.horizontalAdvance(QChar(0x2026)))
            return metrics.elidedText(name.left(slash), Qt::ElideRight, left) + file;
    }
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

class Elider final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint) return false;
        auto* label = static_cast<QLabel*>(watched);
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        const QString text = label->text();
        if (label->wordWrap() || metrics.horizontalAdvance(text) <= room.width()) return false;
        // The background is the widget's own (filled before this event); the text is all a label paints.
        QPainter painter(label);
        label->style()->drawItemText(&painter, room,
                                     QStyle::visualAlignment(label->layoutDirection(), label->alignment()),
                                     label->palette(), label->isEnabled(),
                                     Elided(text, metrics, room.width()), label->foregroundRole());
        return true;
    }
};

} // namespace

void ShowLongNamesElided(QLabel* label) {
    label->installEventFilter(new Elider(label));
    label->update();
}

} // namespace platform
