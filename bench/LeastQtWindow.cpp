// The least Qt 6 program with a screen to show: one black widget covering the primary screen. Start-up of
// the saver is measured against it.
//   vemosss_least_qt [--tick]
// --tick: also the floor's animation (bench/XlibReference.cpp) on Qt's event loop: a sprite moved 5 px
// diagonally by a 10 ms timer, drawn on a connection of its own as the saver draws (a fill of the strips it
// uncovers, a copy, one flush a tick). What a Qt program pays for its event loop, for comparison only.
#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kStep = 5, kSpriteWidth = 100, kSpriteHeight = 125;

class Sprite {
public:
    explicit Sprite(xcb_window_t window) : connection_(xcb_connect(nullptr, nullptr)), window_(window) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
        y_ = height_ / 2;
        const std::uint32_t black[] = {0, 0}, frame[] = {0xFF00FF, 0};
        black_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, black_, window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, black);
        const xcb_gcontext_t framed = xcb_generate_id(connection_);
        xcb_create_gc(connection_, framed, window_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, frame);
        sprite_ = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, screen->root_depth, sprite_, screen->root, kSpriteWidth,
                          kSpriteHeight);
        const xcb_rectangle_t all{0, 0, kSpriteWidth, kSpriteHeight},
            inside{6, 6, kSpriteWidth - 12, kSpriteHeight - 12};
        xcb_poly_fill_rectangle(connection_, sprite_, framed, 1, &all);
        xcb_poly_fill_rectangle(connection_, sprite_, black_, 1, &inside);
        xcb_flush(connection_);
    }
    ~Sprite() { xcb_disconnect(connection_); }

    void Step() {
        const int oldX = x_, oldY = y_;
        if (x_ + dx_ < 0 || x_ + dx_ > width_ - kSpriteWidth) dx_ = -dx_;
        if (y_ + dy_ < 0 || y_ + dy_ > height_ - kSpriteHeight) dy_ = -dy_;
        x_ += dx_, y_ += dy_;
        const int bandX = dx_ > 0 ? oldX : x_ + kSpriteWidth, bandY = dy_ > 0 ? oldY : y_ + kSpriteHeight;
        const xcb_rectangle_t bands[] = {
            {static_cast<std::int16_t>(bandX), static_cast<std::int16_t>(oldY), kStep, kSpriteHeight},
            {static_cast<std::int16_t>(oldX), static_cast<std::int16_t>(bandY), kSpriteWidth, kStep}};
        xcb_poly_fill_rectangle(connection_, window_, black_, 2, bands);
        xcb_copy_area(connection_, sprite_, window_, black_, 0, 0, static_cast<std::int16_t>(x_),
                      static_cast<std::int16_t>(y_), kSpriteWidth, kSpriteHeight);
        xcb_flush(connection_);
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t window_;
    xcb_gcontext_t black_ = 0;
    xcb_pixmap_t sprite_ = 0;
    int width_ = 0, height_ = 0, x_ = 0, y_ = 0, dx_ = kStep, dy_ = kStep;
};

} // namespace

int main(int argc, char** argv) {
    const bool tick = argc > 1 && !std::strcmp(argv[1], "--tick");
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::black);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) window.setGeometry(screen->geometry());
    window.showFullScreen();
    if (!tick) return QApplication::exec();
    Sprite sprite(static_cast<xcb_window_t>(window.winId()));
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, &timer, [&sprite] { sprite.Step(); });
    timer.start();
    return QApplication::exec();
}
