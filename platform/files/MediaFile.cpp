#include "platform/files/MediaFile.h"

#include "platform/interface/Platform.h"

namespace platform {

ReadOutcome ReadMediaFile(const std::string& path, std::string* bytes, std::size_t limit) {
    ReadOutcome outcome = ReadWholeFile(path, bytes, limit);
    // The edge sound is read at every edge: one line per file is enough.
    if (outcome == ReadOutcome::TooLarge)
        Current().ReportProblemOnce(path,
                                    path + ": larger than " + std::to_string(limit >> 20) + " MiB, not used");
    return outcome;
}

} // namespace platform
