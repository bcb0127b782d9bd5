/*
 * Supplies the hidden-pointer cursor for the current platform and resends it by switching briefly
 * to the other invisible kind.
 */
#include "platform/screen/InvisibleCursor.h"

#include <QGuiApplication>
#include <QPixmap>

namespace platform {
namespace {

QCursor ClearPicture() {
    QPixmap clear(1, 1);
    clear.fill(Qt::transparent);
    return QCursor(clear, 0, 0);
}

} // namespace

QCursor InvisibleCursor() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return QCursor(Qt::BlankCursor);
    return ClearPicture();
}

void HidePointerAgain() {
    const QCursor* current = QGuiApplication::overrideCursor();
    if (!current) return;
    // Copied first, because the change below replaces the cursor that the pointer refers to.
    const QCursor kept = *current;
    QGuiApplication::changeOverrideCursor(kept.shape() == Qt::BlankCursor ? ClearPicture()
                                                                          : QCursor(Qt::BlankCursor));
    QGuiApplication::changeOverrideCursor(kept);
}

} // namespace platform
