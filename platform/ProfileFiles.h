// The Windows profile routines on real files: GetPrivateProfileString and friends.
#pragma once

#include "platform/Files.h"
#include "platform/ProfileText.h"

#include <map>
#include <string>
#include <string_view>

namespace platform {

// The Windows directory: $VEMOSSS_WINDIR, else $XDG_CONFIG_HOME/vemosss, else ~/.config/vemosss.
std::string WindowsDirectoryPath();

// Every read asks the file again: a file that has not changed since the last read (same inode, size and
// times) is not read and parsed again, so a value written by another process is seen by the next read.
class ProfileFiles {
public:
    int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                char* buffer, int size, std::string_view file);
    int GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file);
    // Non-zero on success; on failure the old file is left as it was and `error` says why.
    int WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                  std::string_view file, std::string* error = nullptr);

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
    const ProfileIndex* Index(std::string_view file);

    std::map<std::string, Known, std::less<>> known_;
};

} // namespace platform
