// Files of any size that take no room on disk: tests of size limits use them.
#pragma once

#include <fcntl.h>
#include <string>
#include <unistd.h>

// `head` at the start, then holes up to `size` bytes. False when the file could not be made.
inline bool WriteSparseFile(const std::string& path, unsigned long long size, const std::string& head = {}) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
              ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    return ::close(fd) == 0 && ok;
}
