// The Windows profile routines on real files: GetPrivateProfileString and friends.
#pragma once

#include "platform/Files.h"
#include "platform/ProfileText.h"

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

// Every read asks the file again: a file that has not changed since the last read (same inode, size and
// times) is not read and parsed again, so a value written by another process is seen by the next read.
// A file with a byte-order mark holds Unicode text: the routines see it as Windows-1252 and write it back
// in its own encoding. A file larger than limits::kProfile reads as missing and is never rewritten.
// Writers take turns through a lock file beside the file (".NAME.lock"); readers never wait for it.
class ProfileFiles {
public:
    // `report` hears, once for each file, of a file too large to use.
    explicit ProfileFiles(std::function<void(std::string_view)> report = {});

    int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                char* buffer, int size, std::string_view file);
    int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file);
    // Non-zero on success; on failure the old file is left as it was and `error` says why. Inside a batch
    // the write is only collected, and succeeds.
    int WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                  std::string_view file, std::string* error = nullptr);

    // From BeginWrites to the matching CommitWrites, writes are collected; the commit then replaces each
    // file they name once, with all of its writes. Reads see the files as they are until then. Batches
    // nest: the outermost commit writes. Non-zero on success; a file that fails is left as it was.
    void BeginWrites();
    int CommitWrites(std::string* error = nullptr);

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
        ProfileIndex index;
    };
    struct Assignment {
        std::string section, key, value;
    };
    struct PendingFile {
        std::string file;
        std::vector<Assignment> writes;
    };
    const ProfileIndex* Index(std::string_view file);
    std::string Replace(const std::string& path, const std::vector<Assignment>& writes);
    void ReportTooLarge(const std::string& path);

    std::function<void(std::string_view)> report_;
    std::map<std::string, Known, std::less<>> known_;
    std::string windowsDir_; // kept between reads for its storage
    std::set<std::string> reported_;
    int batchDepth_ = 0;
    std::vector<PendingFile> pending_;
    std::chrono::milliseconds lockWait_{5000};
};

} // namespace platform
