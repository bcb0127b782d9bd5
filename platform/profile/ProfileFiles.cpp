#include "platform/profile/ProfileFiles.h"

#include "platform/files/FileReplacement.h"
#include "platform/profile/ProfileEncoding.h"
#include "platform/profile/ProfileText.h"
#include "platform/text/Cp1252.h"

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

// One file whatever the letter case of its name's last part, as Resolve finds it.
std::string SameFileKey(const std::string& path) {
    std::string base = BaseNameOf(path);
    for (char& c : base)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return DirectoryOf(path) + "/" + base;
}

// A write that no file could hold fails before it is collected; one that only a Unicode file can hold,
// when the file is not one.
Status Storable(std::string_view section, std::string_view key, std::string_view value, bool unicode) {
    for (std::string_view part : {section, key, value})
        if (part.find_first_of("\r\n") != std::string_view::npos)
            return Fail("a line break cannot go into a profile file: " + std::string(section) + ", " +
                        std::string(key) + " not written");
    if (!unicode)
        for (std::string_view part : {section, key, value})
            if (HoldsWideCharacters(part))
                return Fail("the file holds Windows-1252 text, which lacks characters of " +
                            std::string(section) + ", " + std::string(key) + ": not written");
    return Ok();
}

// The writes made on a file's text, in order: all of them, or a failure.
Status ApplyWrites(DecodedProfile& decoded, const std::vector<ProfileWrite>& writes) {
    const bool unicode = decoded.encoding != ProfileEncoding::Ansi;
    for (const auto& w : writes) {
        if (Status storable = Storable(w.section, w.key, w.value, unicode); !storable) return storable;
        Result<std::string> text = unicode ? ProfileAssign(decoded.text, Utf8FromAnsi(w.section),
                                                           Utf8FromAnsi(w.key), Utf8FromAnsi(w.value))
                                           : ProfileAssign(decoded.text, w.section, w.key, w.value);
        if (!text) return Fail(text.reason());
        decoded.text = std::move(text).value();
    }
    return Ok();
}

} // namespace

void AssignWindowsDirectoryPath(std::string& dir) {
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
    std::string dir = name.find('/') == std::string::npos ? WindowsDirectoryPath() : DirectoryOf(name);
    std::string base = BaseNameOf(name);
    return (dir.empty() ? std::string() : dir + "/") + MatchNameInDirectory(dir, base);
}

void ProfileFiles::ReportTooLarge(const std::string& path) {
    if (reported_.insert(path).second && report_) report_(TooLargeWhy(path));
}

void ProfileFiles::ReportUnread(const std::string& path, const std::string& why) {
    if (reported_.insert(path).second && report_) report_(why + ": the settings there are read as missing");
}

const ProfileIndex* ProfileFiles::Index(std::string_view file) {
    auto it = known_.find(file);
    if (it == known_.end()) it = known_.emplace(std::string(file), Known{}).first;
    Known& k = it->second;
    if (file.find('/') == std::string_view::npos) {
        AssignWindowsDirectoryPath(windowsDir_);
        if (windowsDir_ != k.windowsDir) {
            k = Known{};
            k.windowsDir = windowsDir_;
        }
    }
    // Listing the folder for the name's letter case is needed only when the known file is gone.
    FileStamp stamp;
    if (k.path.empty() || !StatRegularFile(k.path, &stamp)) {
        k.path = Resolve(file);
        k.loaded = false;
        k.linked = IsSymbolicLink(k.path);
        if (!StatRegularFile(k.path, &stamp)) {
            // Once said, not looked at again: the saver reads at every tick.
            if (!reported_.contains(k.path))
                if (const std::optional<std::string> why = ThereButNotRegular(k.path))
                    ReportUnread(k.path, *why);
            return nullptr;
        }
    }
    if (k.loaded && k.stamp == stamp) return &k.index;
    k.linked = IsSymbolicLink(k.path);
    if (static_cast<unsigned long long>(stamp.size) > limits::kProfile) {
        ReportTooLarge(k.path);
        k.unicode = false;
        k.index = ProfileIndex(); // as if missing; kept so that the file is not opened at every read
    } else {
        // One that cannot be read now (or grew past the limit meanwhile) reads as missing until it changes
        // again, as on Windows; the next write says why it cannot replace it.
        const Result<std::string> read = ReadWholeFile(k.path, limits::kProfile);
        if (!read) {
            ReportUnread(k.path, read.reason());
            return nullptr;
        }
        DecodedProfile decoded = DecodeProfile(read.value());
        k.unicode = decoded.encoding != ProfileEncoding::Ansi;
        // Unicode text is parsed as it is, its names and values then made ANSI text: a NUL in the file
        // still ends a value, and a carried character is not taken for one.
        k.index = k.unicode ? ProfileIndex(decoded.text, &AnsiFromUtf8) : ProfileIndex(decoded.text);
    }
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
    // The buffer keeps one place for the closing NUL; a cut never splits a carried character.
    std::size_t n = WholeCharacters(value, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

int ProfileFiles::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                       std::string_view file) {
    const ProfileIndex* index = Index(file);
    const std::string* found = index ? index->Find(section, key) : nullptr;
    return found ? ProfileInteger(*found, def) : def;
}

Status ProfileFiles::WritePrivateProfileString(std::string_view section, std::string_view key,
                                               std::string_view value, std::string_view file) {
    Status storable = Storable(section, key, value, HoldsUnicode(file));
    if (batchDepth_ > 0) {
        if (!storable) {
            if (batch_) batch_ = storable;
            return storable;
        }
        pending_.push_back({std::string(file), {std::string(section), std::string(key), std::string(value)}});
        return Ok();
    }
    if (!storable) return storable;
    return Replace(Resolve(file), {{std::string(section), std::string(key), std::string(value)}});
}

void ProfileFiles::BeginWrites() {
    ++batchDepth_;
}

Status ProfileFiles::CommitWrites() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return Ok();
    std::vector<PendingWrite> pending = std::exchange(pending_, {});
    if (Status batch = std::exchange(batch_, Ok()); !batch)
        return Fail(batch.reason() + "; nothing of the batch was written");
    // Names that differ only in letter case stand for one file: its writes keep their order, and the first
    // spelling names the file when it is new.
    struct FileWrites {
        std::string key, path;
        std::vector<Assignment> writes;
    };
    std::vector<FileWrites> byFile;
    for (PendingWrite& p : pending) {
        std::string path = Resolve(p.file);
        std::string key = SameFileKey(path);
        auto it =
            std::find_if(byFile.begin(), byFile.end(), [&](const FileWrites& f) { return f.key == key; });
        if (it == byFile.end()) it = byFile.insert(byFile.end(), {std::move(key), std::move(path), {}});
        it->writes.push_back(std::move(p.write));
    }
    std::string whys;
    for (const FileWrites& f : byFile)
        if (Status replaced = Replace(f.path, f.writes); !replaced)
            whys += (whys.empty() ? "" : "; ") + replaced.reason();
    if (!whys.empty()) return Fail(whys);
    return Ok();
}

void ProfileFiles::DiscardWrites() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) {
        if (batch_) batch_ = Fail("a part of the batch was abandoned");
        return;
    }
    pending_.clear();
    batch_ = Ok();
}

bool ProfileFiles::HoldsUnicode(std::string_view file) {
    if (!Index(file)) return false;
    auto it = known_.find(file);
    return it != known_.end() && it->second.unicode;
}

bool ProfileFiles::ReadThroughLink(std::string_view file) const {
    auto it = known_.find(file);
    return it != known_.end() && it->second.linked;
}

bool ProfileFiles::Holds(const std::string& path) const {
    FileStamp named;
    if (!StatRegularFile(path, &named)) return false;
    for (const auto& [name, known] : known_) {
        FileStamp held;
        if (StatRegularFile(known.path, &held) && held.device == named.device && held.inode == named.inode)
            return true;
    }
    return false;
}

Status ProfileFiles::Replace(const std::string& path, const std::vector<Assignment>& writes) {
    known_.clear();
    if (Status made = MakeDirectories(DirectoryOf(path)); !made) return made;
    // One read-modify-rename at a time across processes; the rename lets readers go on meanwhile.
    Result<FileReplacement> replacement = FileReplacement::Begin(path, lockWait_);
    if (!replacement) return Fail(replacement.reason());
    FileReplacement& file = replacement.value();
    const Result<std::string> read = file.Read(limits::kProfile);
    if (!read) {
        FileStamp stamp;
        if (StatRegularFile(file.Path(), &stamp) &&
            static_cast<unsigned long long>(stamp.size) > limits::kProfile) {
            ReportTooLarge(file.Path());
            return Fail(TooLargeWhy(file.Path()));
        }
        return Fail(read.reason());
    }
    const std::string& bytes = read.value();
    DecodedProfile decoded = DecodeProfile(bytes);
    if (Status applied = ApplyWrites(decoded, writes); !applied) return applied;
    std::string after = EncodeProfile(decoded);
    if (after == bytes && !bytes.empty()) return Ok(); // every value was already stored: the file stays
    // Grown past the limit, the file would read as missing from then on, every setting in it lost.
    if (after.size() > limits::kProfile)
        return Fail(file.Path() + " would grow larger than the " + std::to_string(limits::kProfile >> 20) +
                    " MiB a profile file may hold: not written");
    return file.Commit(after);
}

} // namespace platform
