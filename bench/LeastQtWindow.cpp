// The least Qt 6 program with a screen to show: one black widget covering the primary screen. Start-up of
// the saver is measured against it.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
    window.showFullScreen();
    return QApplication::exec();
}
