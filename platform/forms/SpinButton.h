// The spin button of the settings dialog: up and down arrows.
#pragma once

#include <QTimer>
#include <QWidget>

namespace platform {

// A pair of small arrows; each press raises SpinUp or SpinDown, and an arrow held down raises it again and
// again, after a first delay, while the pointer stays on it.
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
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Arrow { None, Up, Down };
    Arrow ArrowAt(QPointF position) const;
    void Spin(Arrow arrow);
    void Repeat();

    Arrow held_ = Arrow::None; // the arrow pressed, until the button is released
    bool onHeld_ = false;      // the pointer is on that arrow
    QTimer repeat_;
};

} // namespace platform
