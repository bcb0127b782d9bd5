#include "platform/forms/SpinButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace platform {
namespace {

// As a scroll bar's arrow repeats: a pause after the press, then a steady run.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 100;

// A solid arrow in the middle of `half`, row by row so that its edges stay sharp: the style's own arrow,
// fitted to so small a button, is a few grey pixels.
void DrawArrow(QPainter& painter, const QRect& half, bool up, const QColor& colour) {
    int width = std::min(half.width() * 2 / 5 | 1, 2 * (half.height() - 3) - 1);
    if (width < 3) width = 3;
    const int height = (width + 1) / 2;
    const int left = half.left() + (half.width() - width) / 2;
    const int top = half.top() + (half.height() - height) / 2;
    for (int row = 0; row < height; ++row)
        painter.fillRect(left + height - 1 - row, up ? top + row : top + height - 1 - row, 2 * row + 1, 1,
                         colour);
}

} // namespace

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    connect(&repeat_, &QTimer::timeout, this, &SpinButton::Repeat);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = QRect(0, i * half, width(), i ? height() - half : half);
        if (onHeld_ && held_ == (i ? Arrow::Down : Arrow::Up)) button.state |= QStyle::State_Sunken;
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        DrawArrow(painter, button.rect, i == 0,
                  palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    }
}

SpinButton::Arrow SpinButton::ArrowAt(QPointF position) const {
    if (!rect().contains(position.toPoint())) return Arrow::None;
    return position.y() < height() / 2.0 ? Arrow::Up : Arrow::Down;
}

void SpinButton::Spin(Arrow arrow) {
    if (arrow == Arrow::Up)
        emit SpinUp();
    else if (arrow == Arrow::Down)
        emit SpinDown();
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    held_ = ArrowAt(event->position());
    onHeld_ = held_ != Arrow::None;
    update();
    Spin(held_);
    if (held_ != Arrow::None) repeat_.start(kFirstRepeatMs);
}

void SpinButton::mouseMoveEvent(QMouseEvent* event) {
    if (held_ == Arrow::None) return;
    const bool on = ArrowAt(event->position()) == held_;
    if (on != onHeld_) {
        onHeld_ = on;
        update();
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    held_ = Arrow::None;
    onHeld_ = false;
    repeat_.stop();
    update();
}

void SpinButton::Repeat() {
    // A release that reached another window (a dialog that opened meanwhile) ends the run too.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !isEnabled() || !isVisible()) {
        held_ = Arrow::None;
        onHeld_ = false;
        repeat_.stop();
        update();
        return;
    }
    repeat_.setInterval(kRepeatMs);
    if (onHeld_) Spin(held_);
}

} // namespace platform
