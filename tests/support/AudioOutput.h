// The integration tests' audio output: SDL's disk driver, into one file for the whole test program. The
// platform keeps its audio device open once it has opened it, so every test of one process plays into
// the same output; each reads what was written since it began.
#pragma once

#include "tests/support/TempDir.h"
#include "tests/support/Wave.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

class AudioOutput {
public:
    AudioOutput() : start_(ReadRawSamples(Path()).size()) { UseDiskDriver(); }
    // The samples written since this test began.
    std::vector<std::int16_t> Samples() const {
        const std::vector<std::int16_t> all = ReadRawSamples(Path());
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(start_, all.size())), all.end()};
    }
    // Sets the driver up for the device that the platform opens first.
    static void UseDiskDriver() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", Path().c_str(), 1);
    }
    static const std::string& Path() {
        static const TempDir dir;
        static const std::string path = dir.File("audio.raw");
        return path;
    }

private:
    std::size_t start_;
};
