// The 3-D status panel of the settings dialog.
#pragma once

#include <QLabel>
#include <QString>

namespace platform {

// 3-D status panel with a caption.
class SSPanel : public QLabel {
    Q_OBJECT
public:
    explicit SSPanel(QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
};

} // namespace platform
