/*
 * Answers repeated reads of bare file names from a short list of earlier results, which is emptied
 * once the directory watch reports a change. A null from Find sends the caller to the file, and
 * Keep then stores what came back. Find has to come first, since it alone starts the watch that
 * Keep depends on.
 */
#include "platform/profile/ProfileReadCache.h"

namespace platform {

const std::string* ProfileReadCache::Find(std::string_view windowsDir, std::string_view section,
                                          std::string_view key, std::string_view def, int size,
                                          std::string_view file, bool watchJustHeard) {
    // A bare file name lives in the Windows directory; a path names a file elsewhere, not watched.
    if (file.find('/') != std::string_view::npos) return nullptr;
    // An entry does not record its directory, so a move to another one empties the list.
    if (windowsDir != watch_.Directory()) {
        entries_.clear();
        watching_ = watch_.Watch(windowsDir);
        return nullptr;
    }
    if (!watching_) return nullptr;
    if (watchJustHeard ? !watch_.Usable() : watch_.Changed()) {
        entries_.clear();
        return nullptr;
    }
    // `size` and `def` must match too: a smaller buffer cuts the value shorter, and a missing key
    // gives back the default itself.
    for (const Entry& e : entries_)
        if (e.size == size && e.key == key && e.section == section && e.file == file && e.def == def)
            return &e.value;
    return nullptr;
}

void ProfileReadCache::Heard() {
    if (watch_.Changed()) entries_.clear();
}

void ProfileReadCache::Keep(std::string_view section, std::string_view key, std::string_view def, int size,
                            std::string_view file, std::string_view value) {
    if (!watching_ || file.find('/') != std::string_view::npos) return;
    if (entries_.size() >= kMostEntries) entries_.erase(entries_.begin());
    entries_.push_back(Entry{std::string(section), std::string(key), std::string(def), std::string(file),
                             size, std::string(value)});
}

} // namespace platform
