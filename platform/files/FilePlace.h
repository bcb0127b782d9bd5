// Where a write lands. The Windows directory may be shared with another account that can write it (a mounted
// C:\WINDOWS); that account can plant a symbolic link or a FIFO under any name the program writes. So a
// write follows only the links that the rule below allows, opens nothing in a way that could block, and
// changes regular files only.
#pragma once

#include "platform/interface/Result.h"

#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>

namespace platform {

// A file descriptor, closed when it ends.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Gives the descriptor up: the caller closes it.
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// The one rule for the symbolic links on the way to a file that is written, appended to or locked: a link
// is followed when the user running the program made it, or root did, or the owner of the folder that holds
// it (who can put anything there anyway). Any other link was planted by another account that can write that
// folder. The kernel applies the same rule in sticky world-writable folders (protected_symlinks); a shared
// folder need be neither sticky nor world-writable, so here it holds in every folder.
bool MayFollowLink(uid_t linkOwner, uid_t folderOwner, uid_t user);

// An entry of a folder that is held open, so that what happens to the names on the way to it afterwards
// cannot move a write elsewhere.
struct FilePlace {
    Descriptor folder;
    std::string name; // the entry in `folder`
    std::string path; // the entry's path with the links on the way followed, for messages
};

enum class LastLink { Follow, Keep };

// The entry that a write to `path` changes: every link on the way that MayFollowLink allows is followed,
// also the last one unless `last` is Keep (the program's own files: a link there is refused when opened).
// Fails on a link the rule refuses, a missing folder, a loop of links. `path` is a name as the file
// system spells it (OnDiskName).
Result<FilePlace> PlaceOf(const std::string& path, LastLink last = LastLink::Follow);

// Opens the entry `name` of the open folder `folder` with `flags` (O_RDONLY, or O_WRONLY | O_APPEND; with
// O_CREAT a missing file is made with `mode`), never following a link and never blocking on a FIFO or
// a device, and refuses anything but a regular file. `path` names the entry in messages.
Result<Descriptor> OpenRegularFile(int folder, const std::string& name, const std::string& path, int flags,
                                   mode_t mode = 0666);

// Writes all of `bytes` to `fd`, which `path` names in the reason when it cannot.
Status WriteAll(int fd, std::string_view bytes, const std::string& path);

// Why the entry with this status cannot be written: "a FIFO, not a regular file" and the like.
std::string NotARegularFile(mode_t mode);

} // namespace platform
