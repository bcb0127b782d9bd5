/*
 * Reads and writes profile values in files, with a cache for reading and locked replacement for
 * writing. A read goes through Index, which returns the parsed file from the cache while its stamp
 * is unchanged. A write either joins the pending batch or goes to Replace, which empties the
 * cache, takes the lock, reads the file afresh, applies the assignments in order and commits.
 * Inside, an empty reason string means success.
 */
#include "platform/ProfileFiles.h"

#include "platform/FileReplacement.h"
#include "platform/ProfileEncoding.h"
#include "platform/ProfileText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::string TooLargeWhy(const std::string& path) {
    return path + " is larger than the " + std::to_string(limits::kProfile >> 20) +
           " MiB a profile file may hold: it is read as missing and never rewritten";
}

} // namespace

void AssignWindowsDirectoryPath(std::string& dir) {
    // A variable that is set but empty counts as unset. Trailing slashes are dropped at the end,
    // so /tmp/win// becomes /tmp/win, while a lone / stays.
    if (const char* windir = std::getenv("VEMOSSS_WINDIR"); windir && *windir)
        dir.assign(windir);
    else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        dir.assign(xdg).append("/vemosss");
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir.assign(home).append("/.config/vemosss");
    else
        dir.assign("./.config/vemosss");
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
}

std::string WindowsDirectoryPath() {
    std::string dir;
    AssignWindowsDirectoryPath(dir);
    return dir;
}

ProfileFiles::ProfileFiles(std::function<void(std::string_view)> report) : report_(std::move(report)) {}

std::string ProfileFiles::Resolve(std::string_view file) {
    std::string name(file);
    // A name with a slash keeps its own folder; only a bare name depends on the environment, which
    // is asked anew at each call.
    std::string dir = name.find('/') == std::string::npos ? WindowsDirectoryPath() : DirectoryOf(name);
    std::string base = BaseNameOf(name);
    return (dir.empty() ? std::string() : dir + "/") + MatchNameInDirectory(dir, base);
}

void ProfileFiles::ReportTooLarge(const std::string& path) {
    // The insertion succeeds only the first time for a path, which keeps the report to one.
    if (reported_.insert(path).second && report_) report_(TooLargeWhy(path));
}

// Null when there is no file to read. The pointer leads into `known_`: the next reload of that
// entry changes what it points to, and Replace destroys it, so callers copy what they need at
// once.
const ProfileIndex* ProfileFiles::Index(std::string_view file) {
    auto it = known_.find(file);
    if (it == known_.end()) it = known_.emplace(std::string(file), Known{}).first;
    Known& k = it->second;
    if (file.find('/') == std::string_view::npos) {
        AssignWindowsDirectoryPath(windowsDir_);
        // The environment now names another directory, so what was cached for the bare name
        // belongs to a different file.
        if (windowsDir_ != k.windowsDir) {
            k = Known{};
            k.windowsDir = windowsDir_;
        }
    }
    // Listing the folder for the name's letter case is needed only when the known file is gone.
    FileStamp stamp;
    // The stamp is taken before the file is read, so that the second stat below can show a change
    // made in between.
    if (k.path.empty() || !StatRegularFile(k.path, &stamp)) {
        k.path = Resolve(file);
        k.loaded = false;
        if (!StatRegularFile(k.path, &stamp)) return nullptr;
    }
    if (k.loaded && k.stamp == stamp) return &k.index;
    std::string bytes;
    switch (ReadWholeFile(k.path, &bytes, limits::kProfile)) {
    case ReadOutcome::Read: {
        DecodedProfile decoded = DecodeProfile(bytes);
        k.index = ProfileIndex(decoded.encoding == ProfileEncoding::Ansi ? decoded.text
                                                                         : AnsiFromUtf8(decoded.text));
        break;
    }
    case ReadOutcome::TooLarge:
        ReportTooLarge(k.path);
        k.index = ProfileIndex(); // as if missing; kept so that the file is not opened at every read
        break;
    case ReadOutcome::Unreadable:
        return nullptr;
    }
    // A write during the read could leave the stamp unchanged on a coarse clock: stat again afterwards.
    FileStamp after;
    // If the file changed meanwhile, this call still returns what it read, but the entry is not
    // marked as loaded and the next call reads again.
    k.loaded = StatRegularFile(k.path, &after) && after == stamp;
    k.stamp = stamp;
    return &k.index;
}

int ProfileFiles::GetPrivateProfileString(std::string_view section, std::string_view key,
                                          std::string_view def, char* buffer, int size,
                                          std::string_view file) {
    if (!buffer || size <= 0) return 0;
    // `value` is only a view of the default or of the cached string, and it is copied before
    // anything can replace the cache.
    std::string_view value = def;
    if (const ProfileIndex* index = Index(file))
        if (const std::string* found = index->Find(section, key)) value = *found;
    // The buffer keeps one place for the closing NUL.
    std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    // The count leaves out the NUL and shows the cut: with a size of 5, "garden" is stored as
    // "gard" and gives 4.
    return static_cast<int>(n);
}

int ProfileFiles::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                       std::string_view file) {
    const ProfileIndex* index = Index(file);
    const std::string* found = index ? index->Find(section, key) : nullptr;
    return found ? ProfileInteger(*found, def) : def;
}

int ProfileFiles::WritePrivateProfileString(std::string_view section, std::string_view key,
                                            std::string_view value, std::string_view file,
                                            std::string* error) {
    Assignment write{std::string(section), std::string(key), std::string(value)};
    if (batchDepth_ > 0) {
        // Writes are grouped by the name as given; CommitWrites later joins names that resolve to
        // one path.
        auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const PendingFile& p) { return p.file == file; });
        if (it == pending_.end()) it = pending_.insert(pending_.end(), PendingFile{std::string(file), {}});
        it->writes.push_back(std::move(write));
        if (error) error->clear();
        return 1;
    }
    std::string why = Replace(Resolve(file), {write});
    if (error) *error = why;
    return why.empty() ? 1 : 0;
}

void ProfileFiles::BeginWrites() {
    ++batchDepth_;
}

int ProfileFiles::CommitWrites(std::string* error) {
    if (error) error->clear();
    // An inner commit only lowers the depth, and one without a matching BeginWrites does nothing;
    // both report success.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return 1;
    // Names that differ only in letter case can stand for one file: that file is still replaced once.
    std::vector<std::pair<std::string, std::vector<Assignment>>> byPath;
    // The batch is emptied before anything is written, so writes that fail are not tried again by
    // a later commit.
    for (PendingFile& p : std::exchange(pending_, {})) {
        std::string path = Resolve(p.file);
        auto it = std::find_if(byPath.begin(), byPath.end(), [&](const auto& e) { return e.first == path; });
        if (it == byPath.end()) it = byPath.insert(byPath.end(), {path, {}});
        // Appending keeps the order within each name, so of two writes to one key the later is
        // applied last.
        for (Assignment& a : p.writes) it->second.push_back(std::move(a));
    }
    std::string whys;
    // A failure does not stop the other files: their writes still go through, and the reasons are
    // joined with "; ".
    for (const auto& [path, writes] : byPath) {
        std::string why = Replace(path, writes);
        if (!why.empty()) whys += (whys.empty() ? "" : "; ") + why;
    }
    if (error) *error = whys;
    return whys.empty() ? 1 : 0;
}

std::string ProfileFiles::Replace(const std::string& path, const std::vector<Assignment>& writes) {
    // Cached entries may hold the old contents or a path that no longer fits, so all are dropped,
    // even if the write then fails.
    known_.clear();
    // The folder must exist first, because the lock file is made beside the profile file.
    if (Status made = MakeDirectories(DirectoryOf(path)); !made) return made.reason();
    // One read-modify-rename at a time across processes; the rename lets readers go on meanwhile.
    Result<FileReplacement> replacement = FileReplacement::Begin(path, lockWait_);
    if (!replacement) return replacement.reason();
    FileReplacement& file = replacement.value();
    std::string bytes;
    // Reading under the lock, not from the cache, keeps values that another writer has just
    // committed.
    switch (file.Read(&bytes, limits::kProfile)) {
    case ReadOutcome::Read:
        break;
    case ReadOutcome::TooLarge:
        ReportTooLarge(file.Path());
        return TooLargeWhy(file.Path());
    case ReadOutcome::Unreadable:
        return "cannot read " + file.Path();
    }
    DecodedProfile decoded = DecodeProfile(bytes);
    const bool ansi = decoded.encoding == ProfileEncoding::Ansi;
    for (const Assignment& w : writes) {
        // In a Unicode file the assignment is converted rather than the file's text, so characters
        // that Windows-1252 lacks are not lost from the other entries.
        if (ansi)
            decoded.text = ProfileAssign(decoded.text, w.section, w.key, w.value);
        else
            decoded.text = ProfileAssign(decoded.text, Utf8FromAnsi(w.section), Utf8FromAnsi(w.key),
                                         Utf8FromAnsi(w.value));
    }
    return file.Commit(EncodeProfile(decoded)).reason();
}

} // namespace platform
