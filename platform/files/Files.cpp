#include "platform/files/Files.h"

#include "platform/files/FilePlace.h"
#include "platform/text/Cp1252.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

namespace platform {
namespace {

std::string Why(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

long long Nanoseconds(const decltype(stat::st_mtim)& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

bool IsUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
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

bool IsSymbolicLink(const std::string& path) {
    struct stat st {};
    return ::lstat(OnDiskName(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool StatBlockDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

std::string NotRegularReason(const std::string& path, std::string_view kind) {
    struct stat st {};
    if (::stat(OnDiskName(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return path + ": " + NotARegularFile(st.st_mode);
    return path + ": no such " + std::string(kind) + " file";
}

std::optional<std::string> ThereButNotRegular(const std::string& path) {
    struct stat st {};
    // Asked at every read while no file is there: a UTF-8 name is used as it is, without a copy.
    const int failed = IsUtf8(path) ? ::stat(path.c_str(), &st) : ::stat(OnDiskName(path).c_str(), &st);
    if (failed != 0) return errno == ENOENT ? std::nullopt : std::optional(Why("cannot read", path));
    if (S_ISREG(st.st_mode)) return std::nullopt;
    return path + ": " + NotARegularFile(st.st_mode);
}

std::string TooLargeReason(const std::string& path, std::size_t limit) {
    return path + ": larger than " + std::to_string(limit >> 20) + " MiB, not used";
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
    // Not blocking: a FIFO opens at once here, and is then refused for what it is.
    const Descriptor fd(::open(OnDiskName(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return Fail(Why("cannot read", path));
    return ReadOpenFile(fd.get(), limit, path);
}

Result<std::string> ReadOpenFile(int fd, std::size_t limit, const std::string& shown) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return Fail(Why("cannot read", shown));
    if (!S_ISREG(st.st_mode)) return Fail("cannot read " + shown + ": " + NotARegularFile(st.st_mode));
    if (static_cast<unsigned long long>(st.st_size) > limit) return Fail(TooLargeReason(shown, limit));
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(Why("cannot read", shown));
        if (n == 0) break;
        if (bytes.size() + static_cast<std::size_t>(n) > limit) return Fail(TooLargeReason(shown, limit));
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
}

Status AppendToFile(const std::string& path, std::string_view bytes) {
    Result<FilePlace> place = PlaceOf(OnDiskName(path));
    if (!place) return Fail("cannot write " + place.reason());
    const FilePlace& p = place.value();
    Result<Descriptor> fd = OpenRegularFile(p.folder.get(), p.name, p.path, O_WRONLY | O_APPEND | O_CREAT);
    if (!fd) return Fail("cannot write " + fd.reason());
    if (Status written = WriteAll(fd.value().get(), bytes, p.path); !written) return written;
    if (::close(fd.value().release()) != 0) return Fail(Why("cannot write", p.path));
    return Ok();
}

Status CheckAppendable(const std::string& path) {
    Result<FilePlace> place = PlaceOf(OnDiskName(path));
    if (!place) return Fail(place.reason());
    const FilePlace& p = place.value();
    struct stat st {};
    if (::fstatat(p.folder.get(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(st.st_mode)) return Fail(p.path + ": " + NotARegularFile(st.st_mode));
        if (::faccessat(p.folder.get(), p.name.c_str(), W_OK, AT_EACCESS) != 0)
            return Fail(p.path + ": " + std::strerror(errno));
        return Ok();
    }
    if (errno != ENOENT) return Fail(p.path + ": " + std::strerror(errno));
    if (::faccessat(p.folder.get(), ".", W_OK, AT_EACCESS) != 0) {
        const std::string folder = DirectoryOf(p.path);
        return Fail((folder.empty() ? std::string(".") : folder) + ": " + std::strerror(errno));
    }
    return Ok();
}

Status MakeDirectories(const std::string& dir) {
    if (dir.empty()) return Ok();
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Ok();
        errno = ENOTDIR;
        return Fail(Why("cannot use folder", dir));
    }
    std::string parent = DirectoryOf(dir);
    if (!parent.empty() && parent != dir)
        if (Status made = MakeDirectories(parent); !made) return made;
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) return Fail(Why("cannot create folder", dir));
    return Ok();
}

std::string FileArgument(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return "./" + path;
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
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
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

std::string FindBareName(std::string_view name, const std::vector<std::string>& folders) {
    std::string file(name);
    if (file.empty() || file.find('/') != std::string::npos) return file;
    // Something else of that name (a FIFO, a folder) is given back when no regular file is found, so that
    // the caller can say what stands there.
    std::string other;
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + MatchNameInDirectory(folder, file);
        if (StatRegularFile(path, nullptr)) return path;
        struct stat st {};
        if (other.empty() && ::stat(OnDiskName(path).c_str(), &st) == 0) other = path;
    }
    return other.empty() ? file : other;
}

} // namespace platform
