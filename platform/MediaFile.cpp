#include "platform/MediaFile.h"

#include "platform/Platform.h"

#include <set>

namespace platform {

ReadOutcome ReadMediaFile(const std::string& path, std::string* bytes, std::size_t limit) {
    ReadOutcome outcome = ReadWholeFile(path, bytes, limit);
    // The edge sound is read at every edge: one line per file is enough.
    static std::set<std::string> reported;
    if (outcome == ReadOutcome::TooLarge && reported.insert(path).second)
        Current().ReportProblem(path + ": larger than " + std::to_string(limit >> 20) + " MiB, not used");
    return outcome;
}

} // namespace platform
