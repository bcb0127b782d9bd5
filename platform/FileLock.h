// An advisory lock on a lock file, so that processes that change one file take turns.
#pragma once

#include <chrono>
#include <string>

namespace platform {

// Held from a successful Acquire until the object ends (or the process does: the system drops it then).
class FileLock {
public:
    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock on `path` (creating the file), trying for up to `wait`. Empty, or why not.
    std::string Acquire(const std::string& path, std::chrono::milliseconds wait);

private:
    int fd_ = -1;
};

} // namespace platform
