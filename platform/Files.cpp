/*
 * Reads, replaces, appends to and cleans up files with plain POSIX calls. Functions that change
 * files report failure as text made from errno, so that text must be built before another call
 * overwrites it. Replacement fills a temporary file beside the target and renames it over the
 * target; RemoveStaleTemporaries uses the same name prefix to find those left behind. Stat, read,
 * replace and append first pass the path through OnDiskName, which settles the encoding of the
 * name.
 */
#include "platform/Files.h"

#include "platform/Cp1252.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Why(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A return of zero counts as failure too, or the loop might never end.
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

long long Nanoseconds(const decltype(stat::st_mtim)& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// ".NAME." before the six characters that mkstemp fills in.
std::string TemporaryPrefix(const std::string& target) {
    return "." + BaseNameOf(target) + ".";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    // The exact length and the letter-or-digit test narrow what may be deleted: for a.ini,
    // .a.ini.Xy12Z9 passes and .a.ini.old does not.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (char c : name.substr(prefix.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return true;
}

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: C3 A9 is one character of two bytes. A lone E9 at the
        // end of a name claims three, runs past the end and fails, which marks the name as not
        // UTF-8.
        const std::size_t length = b == 0           ? 0 // a carried character (Cp1252.h), never a name
                                   : b < 0x80       ? 1
                                   : (b >> 5) == 6  ? 2
                                   : (b >> 4) == 14 ? 3
                                   : (b >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
        i += length;
    }
    return true;
}

} // namespace

std::string OnDiskName(const std::string& path) {
    if (IsUtf8(path)) return path;
    if (HoldsWideCharacters(path)) return Utf8FromAnsi(path);
    struct stat st {};
    // The bytes as given win if such an entry exists, so a file whose name is not UTF-8 is still
    // found. lstat also counts a link whose target is gone.
    if (::lstat(path.c_str(), &st) == 0) return path;
    return Utf8FromAnsi(path);
}

bool StatRegularFile(const std::string& path, FileStamp* stamp) {
    struct stat st {};
    // Asked at every tick of the saver: a UTF-8 name is used as it is, without a copy.
    const int failed = IsUtf8(path) ? ::stat(path.c_str(), &st) : ::stat(OnDiskName(path).c_str(), &st);
    if (failed != 0 || !S_ISREG(st.st_mode)) return false;
    if (stamp)
        *stamp =
            FileStamp{st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
    return true;
}

ReadOutcome ReadWholeFile(const std::string& path, std::string* bytes, std::size_t limit) {
    bytes->clear();
    int fd = ::open(OnDiskName(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return ReadOutcome::Unreadable;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return ReadOutcome::Unreadable;
    }
    if (static_cast<unsigned long long>(st.st_size) > limit) {
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    bytes->reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            bytes->clear();
            return ReadOutcome::Unreadable;
        }
        if (n == 0) break;
        // The size check above is not enough, since the file can grow while it is read. A file of
        // exactly `limit` bytes still passes.
        if (bytes->size() + static_cast<std::size_t>(n) > limit) {
            ::close(fd);
            bytes->clear();
            return ReadOutcome::TooLarge;
        }
        bytes->append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadOutcome::Read;
}

std::string ReplacedFile(const std::string& path) {
    std::string target = path;
    // Resolves links, so that a rename replaces the file a link leads to and not the link itself.
    // A path that does not exist yet is kept as given.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = ReplacedFile(OnDiskName(path));
    struct stat old {};
    bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        errno = EISDIR;
        return Why("cannot replace", target);
    }
    std::string dir = DirectoryOf(target);
    // A rename works only within one file system, so the temporary goes in the target's own
    // folder.
    std::string temp = (dir.empty() ? std::string() : dir + "/") + TemporaryPrefix(target) + "XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Why("cannot create a temporary file for", target);
    mode_t mode = 0644;
    if (exists) {
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it. With a mask of 022 a new file gets 0644 in place
        // of mkstemp's 0600.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // fsync comes before the rename; otherwise a crash could leave the target's name on data that
    // never reached the disk.
    bool ok = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    std::string error = ok ? std::string() : Why("cannot write", temp);
    // close can report a late write error, and then the old file must stay.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = Why("cannot write", temp);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = Why("cannot replace", target);
    }
    if (!ok) ::unlink(temp.c_str());
    return error;
}

void RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) {
    const std::string target = ReplacedFile(path);
    const std::string dir = DirectoryOf(target);
    const std::string prefix = TemporaryPrefix(target);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    const long long now = static_cast<long long>(std::time(nullptr));
    while (dirent* e = ::readdir(d)) {
        if (!IsTemporaryName(e->d_name, prefix)) continue;
        struct stat st {};
        if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // The age spares a temporary that another process may still be writing.
        if (now - static_cast<long long>(st.st_mtime) >= age.count()) ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}

std::string AppendToFile(const std::string& path, std::string_view bytes) {
    int fd = ::open(OnDiskName(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return Why("cannot open", path);
    std::string error = WriteAll(fd, bytes) ? std::string() : Why("cannot write", path);
    if (::close(fd) != 0 && error.empty()) error = Why("cannot write", path);
    return error;
}

std::string MakeDirectories(const std::string& dir) {
    if (dir.empty()) return {};
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        errno = ENOTDIR;
        return Why("cannot use folder", dir);
    }
    std::string parent = DirectoryOf(dir);
    // Parents come first: for a/b/c, a and then a/b are made. The recursion ends at a folder that
    // exists, at a bare name or at the root, which is its own parent.
    if (!parent.empty() && parent != dir) {
        std::string error = MakeDirectories(parent);
        if (!error.empty()) return error;
    }
    // Another process may have made the folder since the stat, so EEXIST is no failure.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return Why("cannot create folder", dir);
    return {};
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    // Without this case /x would give an empty string, which stands for the current folder.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string MatchNameInDirectory(const std::string& dir, const std::string& name) {
    std::string exact = (dir.empty() ? std::string(".") : dir) + "/" + name;
    if (::access(exact.c_str(), F_OK) == 0) return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            // Copied, since the entry belongs to the open directory. If several names differ only
            // in case, the first one listed wins.
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace platform
