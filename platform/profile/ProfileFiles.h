// The Windows profile routines on real files: GetPrivateProfileString and friends.
#pragma once

#include "platform/files/Files.h"
#include "platform/interface/Result.h"
#include "platform/profile/ProfileText.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The Windows directory: $VEMOSSS_WINDIR, else $XDG_CONFIG_HOME/vemosss, else ~/.config/vemosss.
std::string WindowsDirectoryPath();
// The same, written into `dir` in its own storage: the saver asks at every tick, and allocates nothing.
void AssignWindowsDirectoryPath(std::string& dir);

// One write of a value, as collected for a file.
struct ProfileWrite {
    std::string section, key, value;
};

// Every read asks the file again: a file that has not changed since the last read (same inode, size and
// times) is not read and parsed again, so a value written by another process is seen by the next read.
// Anything but a regular file reads as missing, and is never opened: a FIFO would block the reader.
// A file with a byte-order mark holds Unicode text: the routines see it as ANSI text (Cp1252.h), which
// carries the characters Windows-1252 lacks, and write it back in its own encoding. A file larger than
// limits::kProfile reads as missing and is never rewritten, and a write that would make it so fails. Writers
// take turns through a lock file beside the file (".NAME.lock"); readers never wait for it.
class ProfileFiles {
public:
    // `report` hears, once for each file, of a file too large to use, of something other than a file in its
    // place (a FIFO, a device, a folder), and of one that cannot be read.
    explicit ProfileFiles(std::function<void(std::string_view)> report = {});

    int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                char* buffer, int size, std::string_view file);
    int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file);
    // On failure the old file is left as it was. A write that the file cannot hold (a line break anywhere, a
    // character that a Windows-1252 file lacks) fails at once, also inside a batch; any other write in a
    // batch is only collected, and succeeds.
    Status WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                     std::string_view file);

    // From BeginWrites to the matching CommitWrites, writes are collected; the commit then replaces each
    // file they name once, with all of its writes in the order they were made (names that differ only in
    // the letter case of their last part name one file). Reads see the files as they are until then.
    // Batches nest: the outermost commit writes. A batch in which a write failed, or an inner batch was
    // discarded, commits nothing and fails; a file that fails is left as it was.
    void BeginWrites();
    Status CommitWrites();
    // Ends the batch begun last without writing anything.
    void DiscardWrites();

    // Whether `file` holds Unicode text, so that its values may carry characters Windows-1252 lacks.
    bool HoldsUnicode(std::string_view file);
    // Whether `file` was last read through a symbolic link: the file it names changes where a watch of the
    // folder that holds the link does not hear of it.
    bool ReadThroughLink(std::string_view file) const;

    // Whether `path` is one of the profile files read since the last write (by any of their names).
    bool Holds(const std::string& path) const;

    // How long a writer waits for another one to finish before it fails.
    void SetLockWait(std::chrono::milliseconds wait) { lockWait_ = wait; }

    // The file that a profile file name stands for: a bare name lives in the Windows directory, and the
    // last part of the name matches an existing file without regard to letter case.
    std::string Resolve(std::string_view file);

private:
    struct Known {
        std::string windowsDir; // for a bare name: the directory it was resolved in
        std::string path;
        FileStamp stamp;
        bool loaded = false;
        bool unicode = false;
        bool linked = false; // `path` is a symbolic link
        ProfileIndex index;
    };
    using Assignment = ProfileWrite;
    struct PendingWrite {
        std::string file;
        Assignment write;
    };
    const ProfileIndex* Index(std::string_view file);
    Status Replace(const std::string& path, const std::vector<Assignment>& writes);
    void ReportTooLarge(const std::string& path);
    void ReportUnread(const std::string& path, const std::string& why);

    std::function<void(std::string_view)> report_;
    std::map<std::string, Known, std::less<>> known_;
    std::string windowsDir_; // kept between reads for its storage
    std::set<std::string> reported_;
    int batchDepth_ = 0;
    std::vector<PendingWrite> pending_;
    Status batch_; // why the open batch cannot commit, once a part of it has failed
    std::chrono::milliseconds lockWait_{5000};
};

} // namespace platform
