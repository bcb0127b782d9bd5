/*
 * Widens each 3-D check box and option button, nested ones too, to its size hint where it is
 * narrower; none shrinks and heights stay.
 */
#include "platform/forms/FitCaptions.h"

#include "platform/forms/SSCheck.h"
#include "platform/forms/SSOption.h"

#include <QAbstractButton>
#include <QWidget>

namespace platform {

void FitCaptions(QWidget* window) {
    for (QAbstractButton* box : window->findChildren<QAbstractButton*>()) {
        if (!qobject_cast<SSCheck*>(box) && !qobject_cast<SSOption*>(box)) continue;
        const int needed = box->sizeHint().width();
        if (needed > box->width()) box->resize(needed, box->height());
    }
}

} // namespace platform
