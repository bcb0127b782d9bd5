// Tells whether anything in a directory, or on the path that leads to it, may have changed: a file written,
// created, replaced by a rename, removed or given other permissions, by this process or another one; the
// directory or a folder on its path removed or renamed (and another put in its place), or the directory
// created (it need not exist yet). Not heard of: a symbolic link on the path turned to point elsewhere.
// Asking costs one read of an inotify descriptor that has nothing to say, not a look at the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DirectoryWatch {
public:
    DirectoryWatch() = default;
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Watches `dir` from here on. False when it cannot be watched: no inotify, too many watches, or a file
    // system whose changes by other machines inotify never hears of (NFS, SMB, FUSE, 9p). Every Changed
    // then says true.
    [[nodiscard]] bool Watch(std::string_view dir);
    const std::string& Directory() const { return dir_; }
    // Whether something may have changed since the last call (or since Watch). Watching goes on.
    bool Changed();
    // Readable while the watch has something to say, so that an event loop can wait on it (and call
    // Changed, which takes in all it says); -1 before the first Watch.
    int Descriptor() const { return fd_; }
    // False while every Changed says true: the directory cannot be watched.
    bool Usable() const { return usable_; }

private:
    struct Step {
        int watch = -1;
        std::string next; // the name of the next part of the path; empty for the directory itself
    };
    void Arm();
    void Disarm();

    std::string dir_;
    int fd_ = -1;
    bool usable_ = false;
    bool rearm_ = false;
    std::vector<Step> steps_; // the directory's ancestors that exist, from the root down, then itself
};

} // namespace platform
