// One replacement of a file: under the lock of the file, read what it holds, then put the new contents in
// its place at once.
#pragma once

#include "platform/files/FileLock.h"
#include "platform/files/FilePlace.h"
#include "platform/files/Files.h"
#include "platform/interface/Result.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writers of one file take turns through the lock file ".NAME.lock" beside it. Each writes the new contents
// to a temporary file beside it (".NAME.XXXXXX") and renames that over the file, so readers see the old file
// or the new one, never half of one, and a failed write leaves the old one whole. A temporary file found
// while the lock is held belongs to a writer that died: it is removed at once.
class FileReplacement {
public:
    // Finds the file that replacing `path` changes (a link that MayFollowLink allows is followed, and
    // stays), refuses one that exists and is not a regular file, takes its lock (waiting for another writer
    // up to `lockWait`) and removes the temporary files of dead writers. `path` is a name of control.ini's
    // kind (OnDiskName).
    static Result<FileReplacement> Begin(const std::string& path, std::chrono::milliseconds lockWait);

    // The file that is replaced, the links on the way followed.
    const std::string& Path() const { return place_.path; }

    // What the file holds now (ReadOpenFile); a file that does not exist yet holds nothing.
    Result<std::string> Read(std::size_t limit) const;

    // Puts `bytes` in the file's place. The file keeps its permissions, and its owner and group where the
    // writer may give them (root may; others keep the group where they belong to it); a new file gets the
    // permissions the umask leaves.
    Status Commit(std::string_view bytes);

private:
    FileReplacement(FilePlace place) : place_(std::move(place)) {}
    void RemoveTemporaries() const;

    FilePlace place_;
    FileLock lock_;
};

// Replaces `path` with `bytes` in one FileReplacement.
Status ReplaceFile(const std::string& path, std::string_view bytes, std::chrono::milliseconds lockWait);

} // namespace platform
