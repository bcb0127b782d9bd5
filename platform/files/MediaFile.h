// Whole-file reads of the media files that the settings name: pictures, sounds, music.
#pragma once

#include "platform/files/Files.h"
#include "platform/interface/Result.h"

#include <cstddef>
#include <string>

namespace platform {

// ReadWholeFile with the limit of its kind. A file that exists and cannot be used (too large, not a regular
// file, unreadable) is said on standard error the first time it is met, not at every later read of it; a
// missing file is not.
Result<std::string> ReadMediaFile(const std::string& path, std::size_t limit);

} // namespace platform
