#include "platform/files/FilePlace.h"

#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// As many links as the kernel follows on one path before it gives up (ELOOP).
constexpr int kMostLinks = 40;

std::string Why(const std::string& path) {
    return path + ": " + std::strerror(errno);
}

std::string AccountName(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "uid " + std::to_string(uid);
}

std::deque<std::string> PartsOf(const std::string& path) {
    std::deque<std::string> parts;
    for (std::size_t start = 0; start < path.size();) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = slash + 1;
    }
    return parts;
}

// The text of a path walked so far: the folders entered, from the root or from the current folder.
struct Walked {
    bool absolute = false;
    std::vector<std::string> folders;

    std::string Folder() const {
        std::string text = absolute ? "/" : "";
        for (const std::string& f : folders) text += f + "/";
        return text;
    }
    std::string Entry(const std::string& name) const { return Folder() + name; }
    void Up() {
        if (!folders.empty() && folders.back() != "..")
            folders.pop_back();
        else if (!absolute)
            folders.push_back("..");
    }
};

Result<Descriptor> OpenFolder(int at, const char* name, const std::string& path) {
    int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return Fail(Why(path));
    return Descriptor(fd);
}

Result<std::string> LinkText(int folder, const std::string& name, const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t n = ::readlinkat(folder, name.c_str(), target.data(), target.size());
        if (n < 0) return Fail(Why(path));
        if (static_cast<std::size_t>(n) < target.size()) {
            target.resize(static_cast<std::size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

Descriptor::~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool MayFollowLink(uid_t linkOwner, uid_t folderOwner, uid_t user) {
    return linkOwner == user || linkOwner == 0 || linkOwner == folderOwner;
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail("cannot write " + Why(path));
        if (n == 0) return Fail("cannot write " + path + ": the file takes no more");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Ok();
}

std::string NotARegularFile(mode_t mode) {
    const char* kind = S_ISDIR(mode)    ? "a folder"
                       : S_ISLNK(mode)  ? "a symbolic link"
                       : S_ISFIFO(mode) ? "a FIFO"
                       : S_ISSOCK(mode) ? "a socket"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                                        : "of an unknown kind";
    return std::string(kind) + ", not a regular file";
}

Result<FilePlace> PlaceOf(const std::string& path, LastLink last) {
    if (path.empty()) return Fail("no file named");
    std::deque<std::string> rest = PartsOf(path);
    if (rest.empty()) return Fail(path + ": not a file name");
    Walked walked;
    walked.absolute = path.front() == '/';
    const char* start = walked.absolute ? "/" : ".";
    Result<Descriptor> folder = OpenFolder(AT_FDCWD, start, start);
    if (!folder) return Fail(folder.reason());
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        const bool isLast = rest.empty();
        const std::string shown = walked.Entry(part);
        if (part == "..") {
            if (isLast) return Fail(shown + ": not a file name");
            folder = OpenFolder(folder.value().get(), "..", shown);
            if (!folder) return Fail(folder.reason());
            walked.Up();
            continue;
        }
        struct stat st {};
        if (::fstatat(folder.value().get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && isLast) return FilePlace{std::move(folder).value(), part, shown};
            return Fail(Why(shown));
        }
        if (S_ISLNK(st.st_mode) && !(isLast && last == LastLink::Keep)) {
            struct stat holder {};
            if (::fstat(folder.value().get(), &holder) != 0) return Fail(Why(walked.Folder()));
            if (!MayFollowLink(st.st_uid, holder.st_uid, ::geteuid()))
                return Fail(shown + ": a link made by another account (" + AccountName(st.st_uid) +
                            "), not followed");
            if (++links > kMostLinks) {
                errno = ELOOP;
                return Fail(Why(shown));
            }
            Result<std::string> target = LinkText(folder.value().get(), part, shown);
            if (!target) return Fail(target.reason());
            if (target.value().empty()) return Fail(shown + ": an empty link");
            std::deque<std::string> parts = PartsOf(target.value());
            rest.insert(rest.begin(), parts.begin(), parts.end());
            if (target.value().front() == '/') {
                walked = Walked{true, {}};
                folder = OpenFolder(AT_FDCWD, "/", "/");
                if (!folder) return Fail(folder.reason());
            }
            if (rest.empty()) return Fail(shown + ": a link to a folder, not to a file");
            continue;
        }
        if (isLast) return FilePlace{std::move(folder).value(), part, shown};
        if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return Fail(Why(shown));
        }
        // Opened without following: a folder swapped for a link since the look fails here.
        folder = OpenFolder(folder.value().get(), part.c_str(), shown);
        if (!folder) return Fail(folder.reason());
        walked.folders.push_back(part);
    }
    return Fail(path + ": not a file name");
}

Result<Descriptor> OpenRegularFile(int folder, const std::string& name, const std::string& path, int flags,
                                   mode_t mode) {
    // Look before opening: opening a device can act on it (a tape rewinds), and a FIFO can block.
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return Fail(path + ": " + NotARegularFile(st.st_mode));
    int fd = ::openat(folder, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) {
        // Replaced since the look: by a link (ELOOP) or by a FIFO that no one reads (ENXIO).
        if (errno == ELOOP) return Fail(path + ": " + NotARegularFile(S_IFLNK));
        if (errno == ENXIO) return Fail(path + ": " + NotARegularFile(S_IFIFO));
        return Fail(Why(path));
    }
    Descriptor opened(fd);
    if (::fstat(fd, &st) != 0) return Fail(Why(path));
    if (!S_ISREG(st.st_mode)) return Fail(path + ": " + NotARegularFile(st.st_mode));
    return opened;
}

} // namespace platform
