#include "platform/files/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace platform {

Status FileLock::Acquire(int folder, const std::string& name, const std::string& path,
                         std::chrono::milliseconds wait) {
    if (fd_.valid()) return Ok();
    // Read-only is enough for flock, and works on a lock file that another user made.
    Result<Descriptor> opened = OpenRegularFile(folder, name, path, O_RDONLY | O_CREAT);
    if (!opened) return Fail("cannot use the lock file " + opened.reason());
    const int fd = opened.value().get();
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = std::move(opened).value();
            return Ok();
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline)
            return Fail("cannot lock " + path + ": another writer has held it for " +
                        std::to_string((wait.count() + 999) / 1000) + " s");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Fail("cannot lock " + path + ": " + std::strerror(errno));
}

Status FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
    Result<FilePlace> place = PlaceOf(path, LastLink::Keep);
    if (!place) return Fail("cannot use the lock file " + place.reason());
    return Acquire(place.value().folder.get(), place.value().name, place.value().path, wait);
}

} // namespace platform
