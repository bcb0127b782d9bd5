#include "platform/forms/SpinButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace platform {

SpinButton::SpinButton(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    const int half = height() / 2;
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = QRect(0, i * half, width(), i ? height() - half : half);
        style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
        QStyleOption arrow = option;
        arrow.rect = button.rect.adjusted(2, 2, -2, -2);
        style()->drawPrimitive(i ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowUp, &arrow,
                               &painter, this);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    if (event->position().y() < height() / 2.0)
        emit SpinUp();
    else
        emit SpinDown();
}

} // namespace platform
