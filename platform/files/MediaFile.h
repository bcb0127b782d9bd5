// Whole-file reads of the media files that the settings name: pictures, sounds, music.
#pragma once

#include "platform/files/Files.h"

#include <cstddef>
#include <string>

namespace platform {

// ReadWholeFile with the limit of its kind. A file over the limit cannot be used; the program says so on
// standard error the first time it meets that file, not at every later read of it.
ReadOutcome ReadMediaFile(const std::string& path, std::string* bytes, std::size_t limit);

} // namespace platform
