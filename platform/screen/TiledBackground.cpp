#include "platform/screen/TiledBackground.h"

#include <climits>

namespace platform {
namespace {

// What X can address in a request; no window reaches past it.
constexpr Rect kAddressable{0, 0, SHRT_MAX, SHRT_MAX};

int Modulo(int value, int divisor) {
    const int m = value % divisor;
    return m < 0 ? m + divisor : m;
}

// The last rectangle of `area` joins the one before it when it lies right below with the same columns: the
// rows of a tiled window become one rectangle.
void JoinLastRow(std::vector<Rect>& area) {
    if (area.size() < 2) return;
    Rect& above = area[area.size() - 2];
    const Rect& last = area.back();
    if (above.left != last.left || above.width != last.width || above.top + above.height != last.top) return;
    above.height += last.height;
    area.pop_back();
}

void Add(std::vector<Rect>& area, const Rect& r) {
    if (!area.empty()) {
        Rect& last = area.back();
        if (last.top == r.top && last.height == r.height && last.left + last.width == r.left) {
            last.width += r.width;
            return;
        }
        JoinLastRow(area);
    }
    area.push_back(r);
}

} // namespace

const std::vector<TiledBackground::Fill>& TiledBackground::Fills() {
    if (!stale_) return fills_;
    fills_.clear();
    if (paint_) {
        Recorder recorder(fills_);
        paint_(&recorder);
        recorder.Finish();
    }
    stale_ = false;
    return fills_;
}

bool TiledBackground::Covers(const Rect& r) const {
    for (const Fill& fill : fills_)
        for (const Rect& part : fill.area)
            if (Intersect(part, r) == r) return true;
    return false;
}

void TiledBackground::Recorder::Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc,
                                     int ySrc) {
    const int width = source.Width(), height = source.Height();
    if (width <= 0 || height <= 0 || xSrc < 0 || ySrc < 0) return;
    // A copy never reaches past its source; a tiled fill would repeat it.
    const Rect copied =
        Intersect(Rect{x, y, std::min(cx, width - xSrc), std::min(cy, height - ySrc)}, kAddressable);
    if (Empty(copied)) return;
    const int originX = Modulo(x - xSrc, width), originY = Modulo(y - ySrc, height);
    if (fills_.empty() || fills_.back().tile != &source || fills_.back().originX != originX ||
        fills_.back().originY != originY) {
        Finish();
        fills_.push_back(Fill{&source, originX, originY, {}});
    }
    Add(fills_.back().area, copied);
}

void TiledBackground::Recorder::Finish() {
    if (!fills_.empty()) JoinLastRow(fills_.back().area);
}

} // namespace platform
