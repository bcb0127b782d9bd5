// The metafile drawing program: draws the metafile it reads on its standard input and writes the picture
// to its standard output, as two 32-bit numbers (width, height; both 0 when it cannot be drawn) and then
// the rows of 4-byte BGRA pixels. The program starts it afresh for each metafile rather than drawing in a
// forked copy of itself: a copy of a program with threads inherits the locks those threads held, and a
// library there can wait on them for ever.
#include "platform/modules/MagickLibrary.h"
#include "platform/pictures/PictureDecoder.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <unistd.h>

extern "C" const void* vemosss_magick_library();

namespace {

// Larger than any metafile the program reads (its media files are capped well below this).
constexpr std::size_t kMaxInput = 512u * 1024 * 1024;

bool ReadAll(int fd, std::string& out) {
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<std::size_t>(n) > kMaxInput) return false;
        out.append(block, static_cast<std::size_t>(n));
    }
}

bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Ends at once: nothing is left to flush, and the library's clean-up would only cost time.
[[noreturn]] void End(bool ok) {
    ::_exit(ok ? 0 : 1);
}

} // namespace

int main() {
    std::string bytes;
    platform::MagickPicture picture;
    const auto* magick = static_cast<const platform::MagickLibrary*>(vemosss_magick_library());
    const bool drawn = ReadAll(STDIN_FILENO, bytes) &&
                       magick->decode(bytes.data(), bytes.size(), "WMF", platform::kMaxPictureSide, &picture);
    const std::int32_t size[2] = {drawn ? picture.width : 0, drawn ? picture.height : 0};
    if (!WriteAll(STDOUT_FILENO, size, sizeof size) || !drawn) End(false);
    End(WriteAll(STDOUT_FILENO, picture.bgra.data(), picture.bgra.size()));
}
