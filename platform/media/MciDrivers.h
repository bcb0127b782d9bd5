// The devices behind the multimedia control. Each says why, when the device cannot be opened.
#pragma once

#include "platform/interface/Result.h"
#include "platform/media/MciDevice.h"

#include <memory>
#include <string>

namespace platform {

Result<std::unique_ptr<MciDevice>> OpenSequencer(const std::string& file);
Result<std::unique_ptr<MciDevice>> OpenWaveAudio(const std::string& file);
Result<std::unique_ptr<MciDevice>> OpenCdAudio();

} // namespace platform
