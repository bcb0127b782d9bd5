#include "platform/files/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::string_view kNameCharacters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kRandomCharacters = 6;

std::string Why(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// ".NAME." before the six characters that make each temporary file's name its own.
std::string TemporaryPrefix(const std::string& name) {
    return "." + name + ".";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kRandomCharacters || !name.starts_with(prefix)) return false;
    return name.substr(prefix.size()).find_first_not_of(kNameCharacters) == std::string_view::npos;
}

struct Temporary {
    Descriptor fd;
    std::string name;
};

// A new file beside the one replaced, readable by its writer alone until it takes the file's place.
Result<Temporary> CreateTemporary(int folder, const std::string& prefix, const std::string& shown) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kRandomCharacters];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
            return Fail(Why("cannot create a temporary file for", shown));
        std::string name = prefix;
        for (unsigned char r : random) name.push_back(kNameCharacters[r % kNameCharacters.size()]);
        int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return Temporary{Descriptor(fd), std::move(name)};
        if (errno != EEXIST) break;
    }
    return Fail(Why("cannot create a temporary file for", shown));
}

// A file that may not be written in place must not be replaced either, which its folder would allow: one
// that its mode marks read-only for everybody (root included, as Windows' read-only mark holds for every
// user), or that this writer may not write.
bool ReadOnly(int folder, const std::string& name, const struct stat& st) {
    return (st.st_mode & 0222) == 0 ||
           (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

mode_t NewFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The owner and group of the file replaced, where the writer may give them: root gives both; a user who owns
// the file but writes it as a member of its group keeps the group. A writer who may not keeps its own.
void KeepOwner(int fd, const struct stat& old) {
    if (old.st_uid == ::geteuid() && old.st_gid == ::getegid()) return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Neither: the new file is the writer's.
    }
}

} // namespace

Result<FileReplacement> FileReplacement::Begin(const std::string& path, std::chrono::milliseconds lockWait) {
    Result<FilePlace> place = PlaceOf(OnDiskName(path));
    if (!place) return Fail("cannot replace " + place.reason());
    FileReplacement replacement(std::move(place).value());
    const FilePlace& p = replacement.place_;
    struct stat st {};
    if (::fstatat(p.folder.get(), p.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode))
        return Fail("cannot replace " + p.path + ": " + NotARegularFile(st.st_mode));
    const std::string lock = "." + p.name + ".lock";
    const std::string folder = DirectoryOf(p.path);
    if (Status locked = replacement.lock_.Acquire(p.folder.get(), lock,
                                                  (folder.empty() ? "" : folder + "/") + lock, lockWait);
        !locked)
        return Fail(locked.reason());
    replacement.RemoveTemporaries();
    return replacement;
}

void FileReplacement::RemoveTemporaries() const {
    // Every writer makes its temporary files under the lock, which is held here: any found belongs to a
    // writer that died.
    int fd = ::openat(place_.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    const std::string prefix = TemporaryPrefix(place_.name);
    while (dirent* e = ::readdir(d)) {
        if (!IsTemporaryName(e->d_name, prefix)) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(fd, e->d_name, 0);
    }
    ::closedir(d);
}

Result<std::string> FileReplacement::Read(std::size_t limit) const {
    struct stat st {};
    if (::fstatat(place_.folder.get(), place_.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::string();
        return Fail(Why("cannot read", place_.path));
    }
    Result<Descriptor> fd = OpenRegularFile(place_.folder.get(), place_.name, place_.path, O_RDONLY);
    if (!fd) return Fail("cannot read " + fd.reason());
    return ReadOpenFile(fd.value().get(), limit, place_.path);
}

Status FileReplacement::Commit(std::string_view bytes) {
    const int folder = place_.folder.get();
    struct stat old {};
    const bool exists = ::fstatat(folder, place_.name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return Fail("cannot replace " + place_.path + ": " + NotARegularFile(old.st_mode));
    if (exists && ReadOnly(folder, place_.name, old))
        return Fail("cannot replace " + place_.path + ": it is read-only");
    Result<Temporary> made = CreateTemporary(folder, TemporaryPrefix(place_.name), place_.path);
    if (!made) return Fail(made.reason());
    Temporary temp = std::move(made).value();
    const std::string shown =
        DirectoryOf(place_.path).empty() ? temp.name : DirectoryOf(place_.path) + "/" + temp.name;
    if (exists) KeepOwner(temp.fd.get(), old);
    // After the owner: a change of owner clears the set-user and set-group bits.
    const mode_t mode = exists ? old.st_mode & 07777 : NewFileMode();
    Status written = WriteAll(temp.fd.get(), bytes, shown);
    if (written && (::fchmod(temp.fd.get(), mode) != 0 || ::fsync(temp.fd.get()) != 0))
        written = Fail(Why("cannot write", shown));
    if (::close(temp.fd.release()) != 0 && written) written = Fail(Why("cannot write", shown));
    // The rename replaces whatever has the name now: a link or a FIFO planted since the look is replaced,
    // never followed.
    if (written && ::renameat(folder, temp.name.c_str(), folder, place_.name.c_str()) != 0)
        written = Fail(Why("cannot replace", place_.path));
    // A temporary file left behind is removed by the next writer under the lock.
    if (!written) (void)::unlinkat(folder, temp.name.c_str(), 0);
    return written;
}

Status ReplaceFile(const std::string& path, std::string_view bytes, std::chrono::milliseconds lockWait) {
    Result<FileReplacement> replacement = FileReplacement::Begin(path, lockWait);
    if (!replacement) return Fail(replacement.reason());
    return replacement.value().Commit(bytes);
}

} // namespace platform
