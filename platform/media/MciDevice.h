// One open device behind the multimedia control: a MIDI sequencer, a wave player or an audio CD.
#pragma once

#include <functional>

namespace platform {

class MciDevice {
public:
    virtual ~MciDevice() = default;
    [[nodiscard]] virtual bool Play(std::function<void()> ended) = 0; // `ended` on the user-interface thread
    virtual void Stop() = 0;
    [[nodiscard]] virtual bool Seek(int step) = 0; // -1: back to the start (prev), +1: next track
    virtual int Tracks() const { return 1; }
    virtual bool Playing() const = 0;
};

} // namespace platform
