// A device context that BitBlt can copy a picture holder's image onto.
#pragma once

#include "platform/interface/Window.h"

namespace platform {

class PictureHolder;

class BlitTarget : public DeviceContext {
public:
    BlitTarget* Target() final { return this; }
    // Copies `cx` x `cy` pixels of `source` from (xSrc, ySrc) to (x, y).
    virtual void Blit(int x, int y, int cx, int cy, const PictureHolder& source, int xSrc, int ySrc) = 0;
};

} // namespace platform
