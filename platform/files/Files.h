// The program's files: every read, replacement, append and lock goes through here (FilePlace.h has the rules
// for the Windows directory that another account can write, FileReplacement.h the replacements, FileLock.h
// the locks).
#pragma once

#include "platform/interface/Result.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace platform {

// Identity of a file's current contents, as far as stat() can tell.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    long long ctimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The name of a file named in control.ini as the file system spells it. Names there are ANSI text
// (Cp1252.h); this file system's are UTF-8. A name that carries characters Windows-1252 lacks, or that is
// not valid UTF-8 and does not exist byte for byte, stands for the UTF-8 form of its text; every other name
// is used as it is. The routines below take names this way.
std::string OnDiskName(const std::string& path);

// Whether `path` is a regular file (following links), and its stamp when it is. Never opens the file.
[[nodiscard]] bool StatRegularFile(const std::string& path, FileStamp* stamp);
// Whether `path` itself is a symbolic link. Never opens it.
[[nodiscard]] bool IsSymbolicLink(const std::string& path);
// Whether `path` is a block device (following links), such as a CD drive. Never opens it.
[[nodiscard]] bool StatBlockDevice(const std::string& path);
// Why StatRegularFile said no, for a file of `kind` ("sound", "music"): "PATH: no such KIND file", or what
// is there instead of a regular file ("PATH: a FIFO, not a regular file").
std::string NotRegularReason(const std::string& path, std::string_view kind);
// Why StatRegularFile said no when something is there: what it is instead ("PATH: a FIFO, not a regular
// file"), or why it cannot be looked at; nothing when no file of that name exists.
std::optional<std::string> ThereButNotRegular(const std::string& path);

// How much of each kind of file the program will read: far above any real file of that kind, far below
// what would exhaust memory. A larger file is one that cannot be used.
namespace limits {
inline constexpr std::size_t kPicture = 256u << 20; // bitmaps, icons, metafiles
inline constexpr std::size_t kWave = 512u << 20;    // music: about 50 minutes of CD-quality sound
// An edge sound is decoded whole at the output's rate (44.1 kHz stereo): 16 MiB is about 95 s of CD-quality
// sound, and at most about 700 MiB once decoded (an 8-bit mono file at 4000 samples a second, the slowest
// played, grows 44-fold).
inline constexpr std::size_t kSound = 16u << 20;
inline constexpr std::size_t kMidi = 16u << 20;
inline constexpr std::size_t kProfile = 16u << 20; // control.ini and its kind
inline constexpr std::size_t kHelpBook = 1u << 20; // the help book: one page of HTML, 6 KB
} // namespace limits

// Reads a regular file whole, refusing one larger than `limit` bytes before reading any of it (and one
// that grows past it while being read); the reason names the file. Anything but a regular file is refused,
// and opening it never blocks (a FIFO or a device where a picture or control.ini should be).
Result<std::string> ReadWholeFile(const std::string& path, std::size_t limit);
// The same for a regular file already open, which the reason calls `shown`.
Result<std::string> ReadOpenFile(int fd, std::size_t limit, const std::string& shown);
// Why `path` is not read: it holds more than `limit` bytes.
std::string TooLargeReason(const std::string& path, std::size_t limit);

// Appends `bytes` to a regular file, creating it; a link on the way is followed only as MayFollowLink
// allows (FilePlace.h), and nothing but a regular file is opened or written.
Status AppendToFile(const std::string& path, std::string_view bytes);
// Whether AppendToFile could write `path` now; why not, when not.
Status CheckAppendable(const std::string& path);

// Creates `dir` and its parents as needed.
Status MakeDirectories(const std::string& dir);

// `path` as an argument of another program that takes file names: never taken for an option or an address
// ("--help" is passed as "./--help").
std::string FileArgument(const std::string& path);

std::string DirectoryOf(const std::string& path); // "" for a bare name
std::string BaseNameOf(const std::string& path);

// The entry of `dir` whose name equals `name` without regard to ASCII letter case (the exact name
// first); `name` itself when there is none.
std::string MatchNameInDirectory(const std::string& dir, const std::string& name);

// Where a bare file name, as Windows settings hold them, is found: the first regular file of that name in
// `folders`, in order (in each, without regard to ASCII letter case), else the first entry of that name of
// another kind. A name with a folder, and a bare name found nowhere, is given back as it is.
std::string FindBareName(std::string_view name, const std::vector<std::string>& folders);

} // namespace platform
