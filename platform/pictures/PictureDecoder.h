// Decoding of the picture files a picture holder accepts: BMP (every Windows variant), DIB with or without
// its file header, ICO and WMF. The format is decided from the content, never from the file name.
#pragma once

#include "platform/files/Files.h"
#include "platform/interface/Picture.h"
#include "platform/interface/Result.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QImage;

namespace platform {

inline constexpr int kMaxPictureSide = 16384;

enum class PictureFormat { Unknown, Bmp, HeaderlessDib, Icon, Metafile };

PictureFormat DetectPictureFormat(std::string_view bytes);

// A decoded picture, or null when the bytes are not a picture of those kinds or are larger than
// kMaxPictureSide on a side.
[[nodiscard]] std::shared_ptr<const QImage> DecodePictureBytes(std::string_view bytes);
// The picture a file holds; why not, naming the file, when it cannot be read or holds none of those kinds.
Result<std::shared_ptr<const QImage>> DecodePictureFile(const std::string& path);
[[nodiscard]] std::shared_ptr<const QImage> DecodeBuiltInPicture(const std::string& resource);

// The same as pictures for a holder. A built-in picture is empty when its resource cannot be decoded.
Result<Picture> PictureFromFile(const std::string& path);
[[nodiscard]] Picture BuiltInPicture(const std::string& resource);

// The pictures decoded lately, by file: the saver may name one file for several holders, and metafiles can
// be slow to draw, so a file that has not changed is decoded once. The platform keeps one for its run.
class RecentPictures {
public:
    // PictureFromFile, from the pictures kept when the file has not changed since.
    Result<Picture> Load(const std::string& path);

private:
    struct Decoded {
        std::string path;
        FileStamp stamp;
        std::shared_ptr<const QImage> image;
        std::string reason; // why there is no image
    };
    std::vector<Decoded> decoded_;
};

} // namespace platform
