/*
 * Takes an exclusive flock by trying without blocking until a deadline, and holds it through the
 * descriptor in fd_, which the destructor closes.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_); // closing drops the lock
}

std::string FileLock::Acquire(const std::string& path, std::chrono::milliseconds wait) {
    // An object that already holds its lock reports success at once.
    if (fd_ >= 0) return {};
    // Read-only is enough for flock, and works on a lock file that another user made.
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return "cannot open the lock file " + path + ": " + std::strerror(errno);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return {};
        }
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        // Tested after the attempt, so a wait of zero still tries once.
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            // Rounds up to whole seconds: 1500 ms is reported as 2 s.
            return "cannot lock " + path + ": another writer has held it for " +
                   std::to_string((wait.count() + 999) / 1000) + " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Built before close, which may change errno.
    std::string why = "cannot lock " + path + ": " + std::strerror(errno);
    ::close(fd);
    return why;
}

} // namespace platform
