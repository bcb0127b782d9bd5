#include "platform/files/DirectoryWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {
namespace {

// Anything in the directory, and the directory itself going.
constexpr std::uint32_t kDirectoryEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVED_FROM |
                                           IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                                           IN_MOVE_SELF;
// A folder on the way to it going (removed, or renamed with another put in its place). Only that: a watch
// on what happens inside a folder makes the kernel mark every entry of it that it holds in memory, which
// takes milliseconds for a folder such as /tmp or a home folder.
constexpr std::uint32_t kAncestorEvents = IN_DELETE_SELF | IN_MOVE_SELF;
// The deepest folder there is, while the directory does not exist: the next part of the path coming.
constexpr std::uint32_t kArrivalEvents = IN_CREATE | IN_MOVED_TO;
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// File systems whose every change passes through this machine's kernel, so that inotify hears of it.
bool HearsEveryChange(const std::string& dir) {
    struct statfs fs {};
    if (::statfs(dir.c_str(), &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:     // ext2, ext3, ext4
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0x9123683E: // btrfs
    case 0x58465342: // xfs
    case 0xF2F52010: // f2fs
    case 0x794C7630: // overlayfs
    case 0x52654973: // reiserfs
    case 0x3153464A: // jfs
    case 0x2FC12FC1: // zfs
    case 0xCA451A4E: // bcachefs
        return true;
    default:
        return false;
    }
}

} // namespace

DirectoryWatch::~DirectoryWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool DirectoryWatch::Watch(std::string_view dir) {
    dir_.assign(dir);
    if (fd_ < 0) fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    usable_ = fd_ >= 0;
    if (usable_) Arm();
    return usable_;
}

void DirectoryWatch::Disarm() {
    for (const Step& step : steps_) ::inotify_rm_watch(fd_, step.watch);
    steps_.clear();
    // What the old watches still had to say is of no use any more.
    alignas(inotify_event) char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
}

void DirectoryWatch::Arm() {
    Disarm();
    rearm_ = false;
    // The parts of the path; each folder from the root (or the current folder) down to the directory is
    // watched for the next part, the directory for everything in it.
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= dir_.size();) {
        const std::size_t slash = std::min(dir_.find('/', at), dir_.size());
        std::string part = dir_.substr(at, slash - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = slash + 1;
    }
    const bool absolute = !dir_.empty() && dir_.front() == '/';
    std::string folder = absolute ? "/" : ".", deepest;
    for (std::size_t i = 0; i <= parts.size(); ++i) {
        const bool last = i == parts.size();
        const int watch = ::inotify_add_watch(
            fd_, folder.c_str(), (last ? kDirectoryEvents : kAncestorEvents) | IN_ONLYDIR | IN_MASK_ADD);
        if (watch < 0) {
            // A part that does not exist (yet): the folder above it tells when it comes.
            if ((errno == ENOENT || errno == ENOTDIR) && !steps_.empty() &&
                ::inotify_add_watch(fd_, deepest.c_str(), kArrivalEvents | IN_ONLYDIR | IN_MASK_ADD) >= 0)
                break;
            usable_ = false;
            return;
        }
        steps_.push_back(Step{watch, last ? std::string() : parts[i]});
        deepest = folder;
        if (last) break;
        folder = folder == "/" ? "/" + parts[i] : (folder == "." && !absolute ? "" : folder + "/") + parts[i];
    }
    usable_ = HearsEveryChange(deepest);
}

bool DirectoryWatch::Changed() {
    // Read even when it cannot be trusted: a loop waiting on the descriptor would otherwise wake for ever.
    bool changed = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changed = rearm_ = true;
                continue;
            }
            // A folder reached twice on the path ("a/..") is one watch: every step it stands for hears it.
            for (const Step& step : steps_) {
                if (step.watch != event->wd) continue;
                const bool gone = event->mask & kGone;
                if (step.next.empty()) { // the directory itself
                    changed = true;
                    rearm_ = rearm_ || gone;
                } else if (gone || (event->len > 0 && step.next == event->name)) {
                    changed = rearm_ = true;
                }
            }
        }
    }
    if (rearm_) Arm();
    return changed || !usable_;
}

} // namespace platform
