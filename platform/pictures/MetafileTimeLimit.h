// How long the drawing of one metafile may take. Metafiles are drawn by an old C library that can take very
// long on text-heavy files and has crashed on crafted ones, so each is drawn by a program of its own in a
// child process. Its limit counts the child's processor time: whether a picture can be used must not depend
// on what else the machine is doing. The wall-clock bound only ends a child that makes no progress without
// using the processor.
#pragma once

#include <chrono>
#include <sys/resource.h>

namespace platform {

// What a saver's start can bear.
inline constexpr std::chrono::seconds kMetafileProcessorTime{2};
inline constexpr std::chrono::seconds kMetafileWallClockBound{30};

// The limit the drawing child sets on itself before it starts the drawing program. With the soft limit at
// the hard one the kernel sends SIGKILL, not a SIGXCPU that would dump a core.
inline rlimit MetafileDrawingLimit() {
    const auto seconds = static_cast<rlim_t>(kMetafileProcessorTime.count());
    return rlimit{seconds, seconds};
}

} // namespace platform
