#include "platform/ProfileFiles.h"

#include "platform/ProfileText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::string DirStampKey(const std::string& dir, FileStamp* stamp) {
    struct stat st {};
    if (::stat(dir.empty() ? "." : dir.c_str(), &st) == 0)
        *stamp = FileStamp{st.st_dev, st.st_ino, 0,
                           static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec, 0};
    return dir;
}

} // namespace

std::string WindowsDirectoryPath() {
    std::string dir;
    if (const char* windir = std::getenv("VEMOSSS_WINDIR"); windir && *windir)
        dir = windir;
    else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir = std::string(xdg) + "/vemosss";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::string(home) + "/.config/vemosss";
    else
        dir = "./.config/vemosss";
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string ProfileFiles::Resolve(std::string_view file) {
    std::string name(file);
    std::string dir = DirectoryOf(name);
    if (name.find('/') == std::string::npos) dir = WindowsDirectoryPath();
    std::string base = BaseNameOf(name);

    // Directory listings are costly; keep the match until the folder itself changes.
    std::string cacheKey = dir + '\0' + base;
    FileStamp dirStamp;
    DirStampKey(dir, &dirStamp);
    auto it = resolved_.find(cacheKey);
    if (it != resolved_.end() && it->second.dirStamp == dirStamp) return it->second.path;
    std::string path = (dir.empty() ? std::string() : dir + "/") + MatchNameInDirectory(dir, base);
    resolved_[cacheKey] = Resolved{dirStamp, path};
    return path;
}

const std::string* ProfileFiles::Text(std::string_view file) {
    std::string path = Resolve(file);
    FileStamp stamp;
    if (!StatRegularFile(path, &stamp)) {
        files_.erase(path);
        return nullptr;
    }
    auto it = files_.find(path);
    if (it != files_.end() && it->second.stamp == stamp) return &it->second.text;
    Cached fresh;
    if (!ReadWholeFile(path, &fresh.text)) return nullptr;
    // Stamp before the read could miss a write during it; stat again so the next call re-reads then.
    if (!StatRegularFile(path, &fresh.stamp)) return nullptr;
    auto& slot = files_[path];
    slot = std::move(fresh);
    if (slot.stamp != stamp) slot.stamp = FileStamp{}; // changed while reading: trust this copy only once
    return &slot.text;
}

int ProfileFiles::GetPrivateProfileString(std::string_view section, std::string_view key,
                                          std::string_view def, char* buffer, int size,
                                          std::string_view file) {
    if (!buffer || size <= 0) return 0;
    std::string value(def);
    if (const std::string* text = Text(file)) {
        if (auto found = ProfileLookup(*text, section, key)) value = std::move(*found);
    }
    // The buffer keeps one place for the closing NUL.
    std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int ProfileFiles::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                       std::string_view file) {
    const std::string* text = Text(file);
    if (!text) return def;
    auto found = ProfileLookup(*text, section, key);
    return found ? ProfileInteger(*found) : def;
}

int ProfileFiles::WritePrivateProfileString(std::string_view section, std::string_view key,
                                            std::string_view value, std::string_view file,
                                            std::string* error) {
    std::string path = Resolve(file);
    std::string why = MakeDirectories(DirectoryOf(path));
    std::string text;
    if (why.empty()) {
        struct stat st {};
        bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && !ReadWholeFile(path, &text)) why = "cannot read " + path;
    }
    if (why.empty()) why = ReplaceFileAtomically(path, ProfileAssign(text, section, key, value));
    files_.erase(path);
    resolved_.clear();
    if (error) *error = why;
    return why.empty() ? 1 : 0;
}

} // namespace platform
