// Decoding of the picture files a picture holder accepts: BMP (every Windows variant), DIB with or without
// its file header, ICO and WMF. The format is decided from the content, never from the file name.
#pragma once

#include "platform/Picture.h"

#include <memory>
#include <string>
#include <string_view>

class QImage;

namespace platform {

inline constexpr int kMaxPictureSide = 16384;

enum class PictureFormat { Unknown, Bmp, HeaderlessDib, Icon, Metafile };

PictureFormat DetectPictureFormat(std::string_view bytes);

// A decoded picture, or null when the bytes are not a picture of those kinds or are larger than
// kMaxPictureSide on a side.
std::shared_ptr<const QImage> DecodePictureBytes(std::string_view bytes);
std::shared_ptr<const QImage> DecodePictureFile(const std::string& path);
std::shared_ptr<const QImage> DecodeBuiltInPicture(const std::string& resource);

// The same as pictures for a holder: empty when the file or resource cannot be decoded.
Picture PictureFromFile(const std::string& path);
Picture BuiltInPicture(const std::string& resource);

} // namespace platform
