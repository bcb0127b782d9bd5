// What the saver window's paint handler draws, kept as tiled fills. The handler copies its pattern tile
// once per tile over the whole window; copied that way thousands of times at every small repaint, it would
// cost far more than the repaint itself. So it runs once, against a context that records its copies, and
// every repaint fills what it must repaint from the record: one tiled fill per part, whatever the tile's
// size. The handler runs again whenever what it draws from may have changed.
#pragma once

#include "platform/interface/BlitTarget.h"
#include "platform/interface/PictureHolder.h"

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class TiledBackground {
public:
    using PaintHandler = std::function<void(DeviceContext* dc)>;

    // Copies of one picture whose tiles line up: together they show `tile` repeated over `area`, with a
    // tile's top-left corner at (originX, originY) (and every tile's width and height from there).
    struct Fill {
        const PictureHolder* tile = nullptr;
        int originX = 0, originY = 0; // within [0, width) and [0, height) of the tile
        std::vector<Rect> area;       // in the order copied; overlapping only where copies did
    };

    void SetPaintHandler(PaintHandler paint) {
        paint_ = std::move(paint);
        stale_ = true;
    }
    // What the handler draws may have changed: a new size, back colour or picture.
    void Invalidate() { stale_ = true; }
    // The fills, in the order the handler drew them; recorded anew first when they may be stale.
    const std::vector<Fill>& Fills();
    // Whether the fills cover all of `r`, so that the back colour below them would never show. Only
    // after Fills.
    bool Covers(const Rect& r) const;

private:
    class Recorder final : public BlitTarget {
    public:
        explicit Recorder(std::vector<Fill>& fills) : fills_(fills) {}
        void Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) override;
        void Finish();

    private:
        std::vector<Fill>& fills_;
    };

    PaintHandler paint_;
    std::vector<Fill> fills_;
    bool stale_ = true;
};

} // namespace platform
