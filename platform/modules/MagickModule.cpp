// The module that brings ImageMagick: decoding through Magick++.
#include "platform/modules/MagickLibrary.h"

#include <Magick++.h>

#include <mutex>

namespace {

// Zero sides fail too. Once both sides are within maxSide, Decode can narrow them to int without
// loss.
bool SizeAcceptable(std::size_t width, std::size_t height, int maxSide) {
    const auto side = static_cast<std::size_t>(maxSide);
    return width > 0 && height > 0 && width <= side && height <= side;
}

// Only the first call sets the limits, which hold for the whole process: a later call with another
// maxSide leaves them alone, and only the checks in Decode follow it.
void Initialise(int maxSide) {
    static std::once_flag once;
    std::call_once(once, [maxSide] {
        Magick::InitializeMagick(nullptr);
        Magick::ResourceLimits::width(static_cast<MagickCore::MagickSizeType>(maxSide));
        Magick::ResourceLimits::height(static_cast<MagickCore::MagickSizeType>(maxSide));
        // The cast comes first so that the product is not worked out in int: a maxSide of 65536
        // gives 2^31, one more than a 32-bit int holds.
        Magick::ResourceLimits::area(static_cast<MagickCore::MagickSizeType>(maxSide) * 8192 * 4);
        Magick::ResourceLimits::memory(1024ull * 1024 * 1024);
        // With no disk to spill pixels to, a picture that outgrows the limits above fails instead
        // of running slowly from a file.
        Magick::ResourceLimits::disk(0);
        Magick::ResourceLimits::thread(1);
    });
}

bool Decode(const char* bytes, std::size_t size, const char* format, int maxSide,
            platform::MagickPicture* out) {
    Initialise(maxSide);
    try {
        Magick::Blob blob(bytes, size);
        Magick::Image image;
        image.quiet(true);
        // Asks for the size before the pixels are read, so an oversized picture is refused early.
        image.ping(blob);
        if (!SizeAcceptable(image.columns(), image.rows(), maxSide)) return false;
        image.read(blob, Magick::Geometry(), format);
        const std::size_t width = image.columns(), height = image.rows();
        // Checked again because this read is told the format, while the ping worked it out itself;
        // the buffer is sized from these numbers.
        if (!SizeAcceptable(width, height, maxSide)) return false;
        out->width = static_cast<int>(width);
        out->height = static_cast<int>(height);
        out->bgra.resize(width * height * 4);
        image.write(0, 0, width, height, "BGRA", Magick::CharPixel, out->bgra.data());
        // ImageMagick 6 gives a picture without transparency an alpha of 0 when asked for one: that picture
        // is opaque, and would otherwise come out black.
#if MagickLibVersion >= 0x700
        const bool hasAlpha = image.alpha();
#else
        const bool hasAlpha = image.matte();
#endif
        if (!hasAlpha)
            for (std::size_t alpha = 3; alpha < out->bgra.size(); alpha += 4) out->bgra[alpha] = 0xFF;
        return true;
    } catch (const std::exception&) {
        // No exception may leave through the function table. The picture may be half filled by
        // now, so it counts only when the result is true.
        return false;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) const void* vemosss_magick_library() {
    static const platform::MagickLibrary library{&Initialise, &Decode};
    return &library;
}
