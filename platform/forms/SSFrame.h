// The 3-D frame of the settings dialog that groups its options.
#pragma once

#include <QGroupBox>

namespace platform {

// 3-D frame that groups options. Its caption sits on its top line, as on Windows, so that the whole of its
// height below that line holds its options.
class SSFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit SSFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform
