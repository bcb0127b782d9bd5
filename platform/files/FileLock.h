// An advisory lock on a lock file, so that processes that change one file take turns.
#pragma once

#include "platform/files/FilePlace.h"
#include "platform/interface/Result.h"

#include <chrono>
#include <string>

namespace platform {

// Held from a successful Acquire until the object ends (or the process does: the system drops it then).
class FileLock {
public:
    // Takes the lock on the entry `name` of the open folder `folder`, creating the file, trying for up to
    // `wait`. The lock file is the program's own: a link or anything but a regular file there is refused,
    // never followed or waited on. `path` names it in messages.
    Status Acquire(int folder, const std::string& name, const std::string& path,
                   std::chrono::milliseconds wait);
    // The same for a lock file named by its path.
    Status Acquire(const std::string& path, std::chrono::milliseconds wait);

private:
    Descriptor fd_;
};

} // namespace platform
