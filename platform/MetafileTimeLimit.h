// How long the drawing of one metafile may take. Metafiles are drawn by an old C library that can take very
// long on text-heavy files and has crashed on crafted ones, so each is drawn in a child process. Its limit
// counts the child's processor time: whether a picture can be used must not depend on what else the machine
// is doing. The wall-clock bound only ends a child that makes no progress without using the processor.
#pragma once

#include "platform/Result.h"

#include <chrono>

namespace platform {

// What a saver's start can bear.
inline constexpr std::chrono::seconds kMetafileProcessorTime{2};
inline constexpr std::chrono::seconds kMetafileWallClockBound{30};

// Called in the drawing child before it draws: the kernel ends the child once it has used
// kMetafileProcessorTime.
Status LimitMetafileDrawing();

} // namespace platform
