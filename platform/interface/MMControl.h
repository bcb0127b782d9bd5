// The multimedia control: a device that is driven by assigning command texts.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

// The modes the control reports, as the multimedia control numbers them.
enum MciMode : int {
    kModeNotOpen = 524,
    kModeStop = 525,
    kModePlay = 526,
};

class MMControl {
public:
    virtual ~MMControl() = default;
    // Each assignment sends one command ("open", "play", "stop", "close", "next", "prev", ...) at once.
    // "stop" and "close" are accepted at any time, whether or not a device is open.
    virtual void SetCommand(std::string_view command) = 0;
    virtual void SetDeviceType(std::string_view type) = 0; // "Sequencer", "WaveAudio", "CDAudio"
    virtual void SetFileName(std::string_view name) = 0;
    // While True, the end of the current command raises the completion notice.
    virtual void SetNotify(bool notify) = 0;
    virtual int Tracks() const = 0;
    virtual int Mode() const = 0;
    virtual int Error() const = 0; // 0 when the last command succeeded
    // The completion notice, always delivered on the user-interface thread.
    virtual void OnDone(std::function<void()> handler) = 0;
};

// The system-key lock: while its switch is False the system keys are held by the saver.
class SystemKeyLock {
public:
    virtual ~SystemKeyLock() = default;
    virtual void SetSwitch(bool released) = 0;
    virtual bool Switch() const = 0;
};

} // namespace platform
