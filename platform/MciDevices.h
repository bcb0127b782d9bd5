// The devices behind the multimedia control. Each returns null when the device cannot be opened.
#pragma once

#include "platform/MciDevice.h"

#include <memory>
#include <string>

namespace platform {

[[nodiscard]] std::unique_ptr<MciDevice> OpenSequencer(const std::string& file);
[[nodiscard]] std::unique_ptr<MciDevice> OpenWaveAudio(const std::string& file);
[[nodiscard]] std::unique_ptr<MciDevice> OpenCdAudio();

} // namespace platform
