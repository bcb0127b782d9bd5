#include "platform/files/MediaFile.h"

#include "platform/interface/Platform.h"

#include <sys/stat.h>

namespace platform {

Result<std::string> ReadMediaFile(const std::string& path, std::size_t limit) {
    Result<std::string> read = ReadWholeFile(path, limit);
    // The edge sound is read at every edge: one line per file is enough.
    struct stat st {};
    if (!read && ::stat(OnDiskName(path).c_str(), &st) == 0) Current().ReportProblemOnce(path, read.reason());
    return read;
}

} // namespace platform
