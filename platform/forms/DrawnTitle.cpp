/*
 * Adds a label across the top of a window as its title strip, moves the window's other children
 * down by the strip's height and makes the window that much taller. An event filter on the window
 * then keeps the strip's text equal to the window title.
 */
#include "platform/forms/DrawnTitle.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace platform {
namespace {

constexpr const char* kName = "vemosssDrawnTitle";

class DrawnTitle final : public QLabel {
public:
    explicit DrawnTitle(QWidget* window) : QLabel(window) {
        setObjectName(QString::fromLatin1(kName));
        setText(window->windowTitle());
        // In the colours of an active title bar.
        QPalette colours = palette();
        colours.setColor(QPalette::Window, colours.color(QPalette::Active, QPalette::Highlight));
        colours.setColor(QPalette::WindowText, colours.color(QPalette::Active, QPalette::HighlightedText));
        setPalette(colours);
        setAutoFillBackground(true);
        setContentsMargins(6, 3, 6, 3);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange && watched == parent())
            setText(static_cast<QWidget*>(watched)->windowTitle());
        return QLabel::eventFilter(watched, event);
    }
};

} // namespace

void DrawTitleInside(QWidget* window) {
    // The strip is found again by its object name, so a second call changes nothing.
    if (!window || window->findChild<QLabel*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly)) return;
    // Equal minimum and maximum mean a fixed size, which a plain resize could not change.
    const bool fixed = window->minimumSize() == window->maximumSize();
    auto* title = new DrawnTitle(window);
    const int height = title->sizeHint().height();
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != title) child->move(child->pos() + QPoint(0, height));
    const QSize size(window->width(), window->height() + height);
    if (fixed)
        window->setFixedSize(size);
    else
        window->resize(size);
    title->setGeometry(0, 0, size.width(), height);
    // A child added to a window already on screen stays hidden until it is shown.
    title->show();
}

} // namespace platform
