// The spin button of the settings dialog: up and down arrows.
#pragma once

#include <QWidget>

namespace platform {

// A pair of small arrows; each press raises SpinUp or SpinDown.
class SpinButton : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);
    void Up() { emit SpinUp(); }
    void Down() { emit SpinDown(); }
signals:
    void SpinUp();
    void SpinDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace platform
