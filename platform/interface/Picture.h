// A decoded picture as a picture holder keeps it: the toolkit's image and its size in pixels.
#pragma once

#include <memory>

class QImage;

namespace platform {

struct Picture {
    std::shared_ptr<const QImage> image; // null: no picture
    int width = 0, height = 0;
};

} // namespace platform
