// The devices behind the multimedia control. Each returns null when the device cannot be opened.
#pragma once

#include "platform/MciPlayer.h"

#include <memory>
#include <string>

namespace platform {

std::unique_ptr<MciPlayer::Device> OpenSequencer(const std::string& file);
std::unique_ptr<MciPlayer::Device> OpenWaveAudio(const std::string& file);
std::unique_ptr<MciPlayer::Device> OpenCdAudio();

} // namespace platform
