// The picture decoder on any bytes: a picture within the size limit, or nothing; never a crash.
#include "platform/pictures/PictureDecoder.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv); // lets Qt find its image plugins
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto image = platform::DecodePictureBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (image && (image->width() > platform::kMaxPictureSide || image->height() > platform::kMaxPictureSide))
        std::abort();
    return 0;
}
