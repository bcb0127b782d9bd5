#include "platform/screen/ComposedOnWayland.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

// One transparent pixel that takes no input: what lies under it shows, and the pointer there reaches it.
class ClearPixel final : public QRasterWindow {
public:
    explicit ClearPixel(QWindow* parent) : QRasterWindow(parent) {
        QSurfaceFormat withAlpha = format();
        withAlpha.setAlphaBufferSize(8);
        setFormat(withAlpha);
        setGeometry(0, 0, 1, 1);
    }
    void Show() {
        show();
        // Qt 6.4 on Wayland gives a window transparent for input the whole of its surface for input all
        // the same. Its mask is its input region there, cut to the surface by the compositor: a mask
        // beside the pixel leaves it none.
        setMask(QRegion(1, 1, 1, 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(0, 0, width(), height()), Qt::transparent);
    }
};

} // namespace

void KeepComposed(QWidget& window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QWindow* handle = window.windowHandle();
    if (!handle || handle->findChild<ClearPixel*>(QString(), Qt::FindDirectChildrenOnly)) return;
    (new ClearPixel(handle))->Show();
}

} // namespace platform
