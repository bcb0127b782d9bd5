/*
 * A label with a sunken one-pixel border, indented text and a filled background.
 */
#include "platform/forms/SSPanel.h"

namespace platform {

SSPanel::SSPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setIndent(4);
    setAutoFillBackground(true);
}

} // namespace platform
