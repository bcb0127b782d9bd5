// The 3-D option button of the settings dialog, with the properties and events it uses.
#pragma once

#include <QList>
#include <QRadioButton>

namespace platform {

// 3-D option button: one of a frame's options is selected. Setting Value True from code selects it and
// runs its click handling when it was not selected. As on Windows, the options of one frame are one tab
// stop, the selected option, and the arrow keys select the next or previous option of the frame (in tab
// order, round the end), which runs its click handling as a click does.
class SSOption : public QRadioButton {
    Q_OBJECT
public:
    explicit SSOption(QWidget* parent = nullptr);
    bool Value() const { return isChecked(); }
    void SetValue(bool value);
signals:
    void Click();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The options of this one's frame, in tab order, this one among them.
    QList<SSOption*> Group() const;
    void UpdateTabStops();
};

} // namespace platform
