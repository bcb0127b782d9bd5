#include "platform/process/CoreFiles.h"

#include <sys/prctl.h>

namespace platform {

void KeepOutOfCoreFiles() {
    // What ssh-agent does with its keys. Left so for the rest of the run: freed memory keeps what the
    // password boxes held. The call fails only for an argument other than 0 or 1.
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace platform
