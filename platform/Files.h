// Small POSIX file helpers: whole-file reads, atomic replacement, appends.
#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>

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

// nullopt-like: false when `path` is not a readable regular file.
bool StatRegularFile(const std::string& path, FileStamp* stamp);
bool ReadWholeFile(const std::string& path, std::string* bytes);

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so readers see either the
// old or the new file. Keeps the old file's permissions. Returns an empty string, or why it failed.
std::string ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// Opens for appending (creating the file), writes, closes. Returns an empty string, or why it failed.
std::string AppendToFile(const std::string& path, std::string_view bytes);

// Creates `dir` and its parents as needed. Returns an empty string, or why it failed.
std::string MakeDirectories(const std::string& dir);

std::string DirectoryOf(const std::string& path); // "" for a bare name
std::string BaseNameOf(const std::string& path);

// The entry of `dir` whose name equals `name` without regard to ASCII letter case (the exact name
// first); `name` itself when there is none.
std::string MatchNameInDirectory(const std::string& dir, const std::string& name);

} // namespace platform
