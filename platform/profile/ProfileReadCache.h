// Profile values read from the Windows directory, kept for as long as nothing there changes. The saver reads
// "Method" at every tick, so that a change takes effect at the next one; asking the file each time (a look
// at it and a search of its keys) was a fifth of the saver's work. A watch on the directory says when a
// value may have changed, and the next read asks the file again. Where the directory cannot be watched,
// nothing is kept; nor is a value read through a link there, whose file changes out of the watch's hearing.
#pragma once

#include "platform/files/DirectoryWatch.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileReadCache {
public:
    // What GetPrivateProfileString gave for these arguments when `windowsDir` was the Windows directory,
    // if nothing there has changed since; null otherwise. Allocates nothing while the values hold.
    // `watchJustHeard`: the caller's event loop has just waited on Descriptor() and called Heard if it was
    // readable, so the watch need not be asked again (a read of it is most of the cost of a kept value).
    const std::string* Find(std::string_view windowsDir, std::string_view section, std::string_view key,
                            std::string_view def, int size, std::string_view file,
                            bool watchJustHeard = false);
    // Keeps what a read gave, when Find has just been asked the same and the directory is watched.
    void Keep(std::string_view section, std::string_view key, std::string_view def, int size,
              std::string_view file, std::string_view value);
    // This program wrote: what it kept may be stale, and the watch may hear of it only later.
    void Forget() { entries_.clear(); }
    // Readable when the watch has something to say; -1 before the first Find.
    int Descriptor() const { return watch_.Descriptor(); }
    // The descriptor was readable: what the watch says is taken in, and kept values it touches go.
    void Heard();

private:
    struct Entry {
        std::string section, key, def, file;
        int size = 0;
        std::string value;
    };
    // A program may read many keys, but not without end: beyond this the oldest go.
    static constexpr std::size_t kMostEntries = 64;

    DirectoryWatch watch_;
    bool watching_ = false;
    std::vector<Entry> entries_;
};

} // namespace platform
