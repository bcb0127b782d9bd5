// The look at a wave file's format before the sound library decodes it: the library divides by the channel
// count, and resamples to the output's rate in buffers that grow as the file's own rate shrinks (a file that
// claims 2 samples a second took a gigabyte).
#pragma once

#include "platform/interface/Result.h"

#include <string_view>

namespace platform {

// The slowest sample rate played. Real wave files run at 8000 samples a second or more (a few old ones at
// 5512); an 8-bit mono file at this rate grows 44-fold when decoded at the output's rate.
inline constexpr unsigned kLowestWaveRate = 4000;

// Why the bytes are not a RIFF wave file whose format chunk names at least one channel and at least
// kLowestWaveRate samples a second; the reason does not name the file.
Status CheckWaveFile(std::string_view bytes);

} // namespace platform
