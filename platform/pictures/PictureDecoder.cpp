#include "platform/pictures/PictureDecoder.h"

#include "platform/files/Files.h"
#include "platform/files/MediaFile.h"
#include "platform/modules/MagickLibrary.h"
#include "platform/modules/Modules.h"
#include "platform/pictures/LittleEndian.h"
#include "platform/pictures/MetafileTimeLimit.h"
#include "platform/pictures/PlainBitmap.h"
#include "platform/process/Termination.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

bool IsInfoHeaderSize(std::uint32_t size) {
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

// A headerless DIB gets the 14-byte file header that tells where its pixels start.
std::string WithFileHeader(std::string_view dib) {
    std::uint32_t headerSize = Le32(dib, 0);
    std::uint32_t colours = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    if (headerSize == 12) {
        bitCount = Le16(dib, 10);
        if (bitCount <= 8) colours = 1u << bitCount;
        colours *= 3;
    } else {
        bitCount = Le16(dib, 14);
        compression = Le32(dib, 16);
        colours = Le32(dib, 32);
        if (colours == 0 && bitCount <= 8) colours = 1u << bitCount;
        if (colours > 256) colours = 256;
        colours *= 4;
        if (headerSize == 40 && (compression == 3 || compression == 6)) colours += compression == 3 ? 12 : 16;
    }
    std::uint32_t offset = 14 + headerSize + colours;
    std::uint32_t total = static_cast<std::uint32_t>(14 + dib.size());
    std::string out("BM", 2);
    for (std::uint32_t v : {total, 0u, offset}) // file size, two reserved words, pixel offset
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    out.append(dib);
    return out;
}

bool SizeAcceptable(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

std::shared_ptr<const QImage> Finish(QImage image) {
    if (image.isNull() || !SizeAcceptable(image.width(), image.height())) return nullptr;
    image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    if (image.isNull()) return nullptr;
    return std::make_shared<const QImage>(std::move(image));
}

std::shared_ptr<const QImage> DecodeWithQt(std::string_view bytes, const char* format) {
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // Qt's own cap (128 MB) would refuse a true-colour picture of 5800 x 5800 already (an 8K wallpaper):
    // the sides are limited here instead, and a picture within them may take what it needs.
    constexpr qint64 kLargestPicture = qint64{kMaxPictureSide} * kMaxPictureSide * 4;
    reader.setAllocationLimit(static_cast<int>(kLargestPicture / (1024 * 1024)));
    QSize size = reader.size();
    if (size.isValid() && !SizeAcceptable(size.width(), size.height())) return nullptr;
    QImage image;
    if (!reader.read(&image)) return nullptr;
    return Finish(std::move(image));
}

std::shared_ptr<const QImage> DecodeWithMagick(const MagickLibrary& magick, std::string_view bytes,
                                               const char* format) {
    MagickPicture picture;
    if (!magick.decode(bytes.data(), bytes.size(), format, kMaxPictureSide, &picture)) return nullptr;
    if (!SizeAcceptable(picture.width, picture.height)) return nullptr;
    QImage out(picture.width, picture.height, QImage::Format_ARGB32);
    if (out.isNull()) return nullptr;
    const std::size_t row = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(out.scanLine(y), picture.bgra.data() + row * static_cast<std::size_t>(y), row);
    return Finish(std::move(out));
}

std::shared_ptr<const QImage> DecodeWithMagick(std::string_view bytes, const char* format) {
    const MagickLibrary* magick = Magick();
    return magick ? DecodeWithMagick(*magick, bytes, format) : nullptr;
}

// One image of an icon file: where its bytes are and what they hold.
struct IconImage {
    std::size_t entry = 0; // where its directory entry starts
    std::uint32_t offset = 0;
    int width = 0, height = 0, bitsPerPixel = 0;
};

// The size and colour depth of an icon image, from the image's own header (a directory entry may say 0 for
// 256, or be wrong); the directory's numbers only where the image has no header this reader knows.
IconImage ReadIconImage(std::string_view b, std::size_t entry) {
    IconImage image;
    image.entry = entry;
    image.offset = Le32(b, entry + 12);
    image.width = static_cast<std::uint8_t>(b[entry]) ? static_cast<std::uint8_t>(b[entry]) : 256;
    image.height = static_cast<std::uint8_t>(b[entry + 1]) ? static_cast<std::uint8_t>(b[entry + 1]) : 256;
    image.bitsPerPixel = Le16(b, entry + 6);
    // Directories often understate an image's length: its data runs to wherever the decoder stops.
    const std::string_view data = image.offset <= b.size() ? b.substr(image.offset) : "";
    // Sides beyond any picture's count as far from the icon size, whatever their sign.
    auto side = [](std::int64_t v) {
        return static_cast<int>(std::min<std::int64_t>(v, kMaxPictureSide + 1));
    };
    if (data.size() >= 26 && data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        auto be32 = [&](std::size_t at) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<std::uint8_t>(data[at + i]);
            return std::int64_t{v};
        };
        image.width = side(be32(16));
        image.height = side(be32(20));
        const int depth = static_cast<std::uint8_t>(data[24]);
        const int channels[] = {1, 0, 3, 1, 2, 0, 4}; // by PNG colour type
        const int type = static_cast<std::uint8_t>(data[25]);
        image.bitsPerPixel = depth * (type < 7 ? channels[type] : 0);
    } else if (data.size() >= 16 && Le32(data, 0) == 40) {
        image.width = side(static_cast<std::int32_t>(Le32(data, 4)));
        // The height counts the colour image and the transparency mask below it.
        image.height = side(std::abs(std::int64_t{static_cast<std::int32_t>(Le32(data, 8))}) / 2);
        image.bitsPerPixel = Le16(data, 14) * std::max<int>(1, Le16(data, 12));
    }
    return image;
}

// Windows draws an icon at the system's icon size, 32 x 32: the image of that size, else the nearest one.
// Nearness is the larger of the two sides' distances; between two equally near sizes the larger image wins
// (shrinking keeps more of the picture than enlarging does), and among images of one size the deepest
// colours (a true-colour screen shows them all). The first such entry of the directory wins a full tie.
std::optional<IconImage> ChooseIconImage(std::string_view b) {
    constexpr int kIconSize = 32;
    const std::size_t count = Le16(b, 4);
    std::optional<IconImage> best;
    auto distance = [](const IconImage& i) {
        return std::max(std::abs(i.width - kIconSize), std::abs(i.height - kIconSize));
    };
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= b.size(); ++i) {
        const IconImage image = ReadIconImage(b, 6 + 16 * i);
        if (image.offset >= b.size()) continue;
        if (image.width <= 0 || image.height <= 0) continue;
        if (!best) {
            best = image;
            continue;
        }
        const int d = distance(image), bestD = distance(*best);
        const long long area = static_cast<long long>(image.width) * image.height;
        const long long bestArea = static_cast<long long>(best->width) * best->height;
        if (d < bestD || (d == bestD && area > bestArea) ||
            (d == bestD && area == bestArea && image.bitsPerPixel > best->bitsPerPixel))
            best = image;
    }
    return best;
}

// An icon file that holds only `image`, so that every decoder reads that one.
std::string IconWithOnly(std::string_view b, const IconImage& image) {
    constexpr std::uint32_t kData = 6 + 16; // header and one directory entry
    std::string out(b.substr(0, 4));
    out.append("\1\0", 2);
    out.append(b.substr(image.entry, 12));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((kData >> (8 * i)) & 0xFF));
    out.append(b.substr(image.offset));
    return out;
}

std::shared_ptr<const QImage> DecodeIcon(std::string_view bytes) {
    const std::optional<IconImage> chosen = ChooseIconImage(bytes);
    if (!chosen) return nullptr;
    const std::string one = IconWithOnly(bytes, *chosen);
    if (auto image = DecodeWithQt(one, "ico")) return image;
    return DecodeWithMagick(one, "ICO");
}

// Reads `size` bytes from the drawing child: false when it ends first or stalls past `deadline`. A signal to
// end the program ends the wait at once.
bool ReadFully(int fd, char* out, std::size_t size, std::chrono::steady_clock::time_point deadline) {
    while (size > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p[2] = {{fd, POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
        int ready = ::poll(p, 2, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (p[1].revents & POLLIN)) return false;
        ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A copy of `fd` numbered 3 or above, so that putting it at 0 or 1 cannot overwrite the other. Safe
// between fork and exec.
int AboveStandard(int fd) {
    return ::fcntl(fd, F_DUPFD, 3);
}

// A memory file holding `bytes`, read from its start.
int MemoryFileOf(std::string_view bytes) {
    const int fd = ::memfd_create("vemosss-metafile", MFD_CLOEXEC);
    if (fd < 0) return -1;
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        at += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::shared_ptr<const QImage> DecodeMetafile(std::string_view bytes) {
    const std::string program = ModuleDirectory() + "/vemosss-draw-metafile";
    if (::access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vemosss: this picture cannot be read: %s: %s\n", program.c_str(),
                     std::strerror(errno));
        return nullptr;
    }
    const int input = MemoryFileOf(bytes);
    if (input < 0) return nullptr;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        ::close(input);
        return nullptr;
    }
    // Everything the child needs is made before the fork: between fork and exec it may only make calls
    // that are safe in a copy of a program with threads.
    char name[] = "vemosss-draw-metafile";
    char* const argv[] = {name, nullptr};
    const rlimit limit = MetafileDrawingLimit();
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        // Ends with the program, however the program ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        const int in = AboveStandard(input), out = AboveStandard(fds[1]);
        if (in < 0 || out < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(1);
        // The program's own handlers would tell the program, through the pipe the child shares, of a signal
        // meant for the child; and the child has the signal mask of the thread that forked it, which the
        // drawing program would keep.
        ResetForChild();
        if (::setrlimit(RLIMIT_CPU, &limit) != 0) ::_exit(1);
        ::execv(program.c_str(), argv);
        ::_exit(127);
    }
    ::close(input);
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return nullptr;
    }
    // The child ends itself at its processor-time limit; this only ends a wait for one that stalls.
    auto deadline = std::chrono::steady_clock::now() + kMetafileWallClockBound;
    std::int32_t size[2] = {0, 0};
    std::shared_ptr<const QImage> result;
    if (ReadFully(fds[0], reinterpret_cast<char*>(size), sizeof size, deadline) &&
        SizeAcceptable(size[0], size[1])) {
        QImage image(size[0], size[1], QImage::Format_ARGB32);
        bool ok = !image.isNull();
        for (int y = 0; ok && y < size[1]; ++y)
            ok = ReadFully(fds[0], reinterpret_cast<char*>(image.scanLine(y)),
                           static_cast<std::size_t>(size[0]) * 4, deadline);
        if (ok) result = Finish(std::move(image));
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return result;
}

} // namespace

PictureFormat DetectPictureFormat(std::string_view b) {
    if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') return PictureFormat::Bmp;
    if (b.size() >= 6 && Le16(b, 0) == 0 && (Le16(b, 2) == 1 || Le16(b, 2) == 2) && Le16(b, 4) > 0)
        return PictureFormat::Icon;
    if (Le32(b, 0) == 0x9AC6CDD7u) return PictureFormat::Metafile;
    if (b.size() >= 18 && (Le16(b, 0) == 1 || Le16(b, 0) == 2) && Le16(b, 2) == 9 &&
        (Le16(b, 4) == 0x0100 || Le16(b, 4) == 0x0300))
        return PictureFormat::Metafile;
    if (b.size() >= 16 && IsInfoHeaderSize(Le32(b, 0))) return PictureFormat::HeaderlessDib;
    return PictureFormat::Unknown;
}

std::shared_ptr<const QImage> DecodePictureBytes(std::string_view bytes) {
    switch (DetectPictureFormat(bytes)) {
    case PictureFormat::Bmp:
        if (auto image = DecodeWithQt(bytes, "bmp")) return image;
        return DecodeWithMagick(bytes, "BMP");
    case PictureFormat::HeaderlessDib: {
        std::string bmp = WithFileHeader(bytes);
        if (auto image = DecodeWithQt(bmp, "bmp")) return image;
        return DecodeWithMagick(bmp, "BMP");
    }
    case PictureFormat::Icon:
        return DecodeIcon(bytes);
    case PictureFormat::Metafile:
        return DecodeMetafile(bytes);
    case PictureFormat::Unknown:
        break;
    }
    return nullptr;
}

Result<std::shared_ptr<const QImage>> DecodePictureFile(const std::string& path) {
    if (path.empty()) return Fail("no picture file named");
    // Only regular files: reading a FIFO or a device could block for ever.
    if (!StatRegularFile(path, nullptr)) return Fail(NotRegularReason(path, "picture"));
    const Result<std::string> read = ReadMediaFile(path, limits::kPicture);
    if (!read) return Fail(read.reason());
    if (auto image = DecodePictureBytes(read.value())) return image;
    // A signal to end the program ends a metafile's drawing (and Ctrl+C its drawing child): the picture is
    // not at fault.
    if (TerminationPending()) return Fail(path + ": not drawn, the program is ending");
    return Fail(path + ": not a BMP, DIB, ICO or WMF picture that can be drawn");
}

std::shared_ptr<const QImage> DecodeBuiltInPicture(const std::string& resource) {
    QFile file(QString::fromStdString(":/vemosss/" + resource));
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray data = file.readAll();
    const std::string_view bytes(data.constData(), static_cast<std::size_t>(data.size()));
    if (QImage plain = ReadPlainBitmap(bytes); !plain.isNull()) return Finish(std::move(plain));
    return DecodePictureBytes(bytes);
}

namespace {
Picture Sized(std::shared_ptr<const QImage> image) {
    if (!image) return {};
    const int width = image->width(), height = image->height();
    return Picture{std::move(image), width, height};
}
} // namespace

Result<Picture> PictureFromFile(const std::string& path) {
    Result<std::shared_ptr<const QImage>> image = DecodePictureFile(path);
    if (!image) return Fail(image.reason());
    return Sized(std::move(image).value());
}
Picture BuiltInPicture(const std::string& resource) {
    return Sized(DecodeBuiltInPicture(resource));
}

Result<Picture> RecentPictures::Load(const std::string& path) {
    FileStamp stamp;
    if (path.empty() || !StatRegularFile(path, &stamp)) return PictureFromFile(path);
    auto known = std::find_if(decoded_.begin(), decoded_.end(),
                              [&](const Decoded& d) { return d.path == path && d.stamp == stamp; });
    if (known == decoded_.end()) {
        Result<std::shared_ptr<const QImage>> image = DecodePictureFile(path);
        if (decoded_.size() >= 4) decoded_.erase(decoded_.begin());
        known =
            decoded_.insert(decoded_.end(), Decoded{path, stamp, image.value_or(nullptr), image.reason()});
    }
    if (!known->image) return Fail(known->reason);
    return Sized(known->image);
}

} // namespace platform
