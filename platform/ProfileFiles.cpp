#include "platform/ProfileFiles.h"

#include "platform/ProfileText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {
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
    std::string dir = name.find('/') == std::string::npos ? WindowsDirectoryPath() : DirectoryOf(name);
    std::string base = BaseNameOf(name);
    return (dir.empty() ? std::string() : dir + "/") + MatchNameInDirectory(dir, base);
}

const ProfileIndex* ProfileFiles::Index(std::string_view file) {
    auto it = known_.find(file);
    if (it == known_.end()) it = known_.emplace(std::string(file), Known{}).first;
    Known& k = it->second;
    if (file.find('/') == std::string_view::npos) {
        std::string windowsDir = WindowsDirectoryPath();
        if (windowsDir != k.windowsDir) {
            k = Known{};
            k.windowsDir = std::move(windowsDir);
        }
    }
    // Listing the folder for the name's letter case is needed only when the known file is gone.
    FileStamp stamp;
    if (k.path.empty() || !StatRegularFile(k.path, &stamp)) {
        k.path = Resolve(file);
        k.loaded = false;
        if (!StatRegularFile(k.path, &stamp)) return nullptr;
    }
    if (k.loaded && k.stamp == stamp) return &k.index;
    std::string text;
    if (ReadWholeFile(k.path, &text, limits::kProfile) != ReadOutcome::Read) return nullptr;
    k.index = ProfileIndex(text);
    // A write during the read could leave the stamp unchanged on a coarse clock: stat again afterwards.
    FileStamp after;
    k.loaded = StatRegularFile(k.path, &after) && after == stamp;
    k.stamp = stamp;
    return &k.index;
}

int ProfileFiles::GetPrivateProfileString(std::string_view section, std::string_view key,
                                          std::string_view def, char* buffer, int size,
                                          std::string_view file) {
    if (!buffer || size <= 0) return 0;
    std::string_view value = def;
    if (const ProfileIndex* index = Index(file))
        if (const std::string* found = index->Find(section, key)) value = *found;
    // The buffer keeps one place for the closing NUL.
    std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int ProfileFiles::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                       std::string_view file) {
    const ProfileIndex* index = Index(file);
    const std::string* found = index ? index->Find(section, key) : nullptr;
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
        if (exists && ReadWholeFile(path, &text, limits::kProfile) != ReadOutcome::Read)
            why = "cannot read " + path;
    }
    if (why.empty()) why = ReplaceFileAtomically(path, ProfileAssign(text, section, key, value));
    known_.clear();
    if (error) *error = why;
    return why.empty() ? 1 : 0;
}

} // namespace platform
