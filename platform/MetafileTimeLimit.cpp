#include "platform/MetafileTimeLimit.h"

#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace platform {

Status LimitMetafileDrawing() {
    // With the soft limit at the hard one the kernel sends SIGKILL, not a SIGXCPU that would dump a core.
    const auto seconds = static_cast<rlim_t>(kMetafileProcessorTime.count());
    const rlimit limit{seconds, seconds};
    if (::setrlimit(RLIMIT_CPU, &limit) != 0)
        return Fail(std::string("cannot limit the metafile's drawing time: ") + std::strerror(errno));
    return Ok();
}

} // namespace platform
