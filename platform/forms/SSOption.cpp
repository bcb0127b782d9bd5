/*
 * Makes the radio buttons under one parent a single tab stop with arrow keys that wrap round.
 * Group finds the siblings along the focus chain; UpdateTabStops, run at polish and on each
 * toggle, sets their focus policies from that list, and keyPressEvent steps through it.
 */
#include "platform/forms/SSOption.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>

namespace platform {

SSOption::SSOption(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QRadioButton::clicked, this, [this] { emit Click(); });
    connect(this, &QRadioButton::toggled, this, &SSOption::UpdateTabStops);
}

void SSOption::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    if (value) emit Click();
}

QList<SSOption*> SSOption::Group() const {
    QList<SSOption*> group;
    const QWidget* w = this;
    // The focus chain is a ring, so the walk starts with this option and ends on coming back to
    // it.
    do {
        auto* option = qobject_cast<SSOption*>(const_cast<QWidget*>(w));
        if (option && option->parentWidget() == parentWidget()) group << option;
        w = w->nextInFocusChain();
    } while (w && w != this);
    return group;
}

void SSOption::UpdateTabStops() {
    const QList<SSOption*> group = Group();
    const bool anySelected =
        std::any_of(group.begin(), group.end(), [](SSOption* o) { return o->isChecked(); });
    // Without a selected option, Tab stops at each of them.
    for (SSOption* option : group)
        option->setFocusPolicy(option->isChecked() || !anySelected ? Qt::StrongFocus : Qt::ClickFocus);
}

bool SSOption::event(QEvent* event) {
    // By the first showing the frame holds all its options.
    if (event->type() == QEvent::Polish) UpdateTabStops();
    return QRadioButton::event(event);
}

void SSOption::keyPressEvent(QKeyEvent* event) {
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    const QList<SSOption*> group = Group();
    const qsizetype here = group.indexOf(this);
    for (qsizetype i = 1; i < group.size(); ++i) {
        // Adding the size keeps the index from going negative: with 3 options, here 0 and step -1,
        // -1 % 3 is -1, and -1 + 3 gives 2, the last option.
        SSOption* next = group[((here + step * i) % group.size() + group.size()) % group.size()];
        if (!next->isEnabled() || next->isHidden()) continue;
        next->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // click() emits clicked, which the constructor passes on as Click; setChecked would select
        // without it.
        if (!next->isChecked()) next->click();
        break;
    }
    event->accept();
}

} // namespace platform
