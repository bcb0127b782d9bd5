// The 3-D check box of the settings dialog, with the properties and events it uses.
#pragma once

#include <QCheckBox>

namespace platform {

// 3-D check box. Setting Value from code runs the click handling when the value changes, as the
// original control does.
class SSCheck : public QCheckBox {
    Q_OBJECT
public:
    explicit SSCheck(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
signals:
    void Click();
};

} // namespace platform
