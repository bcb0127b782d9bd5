// The multimedia control: command texts open, play, step through and close one device (MciDevice.h).
#pragma once

#include "platform/interface/MMControl.h"
#include "platform/media/MciDevice.h"

#include <memory>
#include <string>

namespace platform {

// Runs each command, in any letter case, on the one device it owns and keeps its error number
// until the next command. Device type and file name are only stored, and take effect at the next
// open.
class MciPlayer final : public MMControl {
public:
    MciPlayer();
    ~MciPlayer() override;
    void SetCommand(std::string_view command) override;
    void SetDeviceType(std::string_view type) override { deviceType_ = type; }
    void SetFileName(std::string_view name) override { fileName_ = name; }
    void SetNotify(bool notify) override { notify_ = notify; }
    int Tracks() const override;
    int Mode() const override;
    int Error() const override { return error_; }
    void OnDone(std::function<void()> handler) override { done_ = std::move(handler); }

private:
    void Open();
    void Play();
    // Open runs this first, so a failed open leaves no device.
    void Close();

    std::string deviceType_;
    std::string fileName_;
    bool notify_ = false;
    int error_ = 0;
    std::unique_ptr<MciDevice> device_;
    std::function<void()> done_;
    // A play that started as 1 stays silent at its end once a stop has made this 2.
    unsigned playGeneration_ = 0;
};

} // namespace platform
