/*
 * Click comes from the user's clicks through the connection and from SetValue, because setChecked
 * emits no clicked.
 */
#include "platform/forms/SSCheck.h"

namespace platform {

SSCheck::SSCheck(QWidget* parent) : QCheckBox(parent) {
    connect(this, &QCheckBox::clicked, this, &SSCheck::Click);
}

void SSCheck::SetValue(bool value) {
    if (value == isChecked()) return;
    setChecked(value);
    emit Click();
}

} // namespace platform
