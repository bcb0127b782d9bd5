#include "platform/media/MciPlayer.h"

#include "platform/interface/Platform.h"
#include "platform/media/Audio.h"
#include "platform/media/MciDrivers.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

// The error numbers the multimedia control reports.
constexpr int kErrUnrecognizedCommand = 261;
constexpr int kErrDeviceNotOpen = 263;
constexpr int kErrCannotLoad = 266;
constexpr int kErrInvalidDeviceType = 277;

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

MciPlayer::MciPlayer() = default;
MciPlayer::~MciPlayer() = default;

int MciPlayer::Tracks() const {
    return device_ ? device_->Tracks() : 0;
}

int MciPlayer::Mode() const {
    if (!device_) return kModeNotOpen;
    return device_->Playing() ? kModePlay : kModeStop;
}

void MciPlayer::SetCommand(std::string_view command) {
    std::string c = Lower(command);
    error_ = 0;
    if (c == "open") {
        Open();
    } else if (c == "close") {
        Close();
    } else if (c == "stop") {
        ++playGeneration_; // a stopped play raises no notice
        if (device_) device_->Stop();
    } else if (c == "play") {
        Play();
    } else if (c == "prev" || c == "next") {
        if (!device_)
            error_ = kErrDeviceNotOpen;
        else {
            ++playGeneration_;
            if (!device_->Seek(c == "next" ? 1 : -1)) error_ = kErrCannotLoad;
        }
    } else {
        error_ = kErrUnrecognizedCommand;
    }
}

void MciPlayer::Open() {
    Close();
    std::string type = Lower(deviceType_);
    Result<std::unique_ptr<MciDevice>> opened = Fail("");
    // A bare file name is looked for where Windows looks for one: the current folder, then the Windows
    // directory (where a hand-written control.ini's "CANYON.MID" lies).
    if (type == "sequencer")
        opened = OpenSequencer(FindSoundFile(fileName_));
    else if (type == "waveaudio")
        opened = OpenWaveAudio(FindSoundFile(fileName_));
    else if (type == "cdaudio")
        opened = OpenCdAudio();
    else {
        error_ = kErrInvalidDeviceType;
        return;
    }
    if (opened) {
        device_ = std::move(opened).value();
        return;
    }
    // The control's user sees the error number, as on Windows; standard error hears why, once for each
    // file (the music is opened again at every replay).
    error_ = kErrCannotLoad;
    Current().ReportProblemOnce(type == "cdaudio" ? std::string("CDAudio") : fileName_, opened.reason());
}

void MciPlayer::Play() {
    if (!device_) {
        error_ = kErrDeviceNotOpen;
        return;
    }
    // The notice depends on Notify when the play ends: it is set True right after "play".
    const unsigned generation = ++playGeneration_;
    bool started = device_->Play([this, generation] {
        if (generation == playGeneration_ && notify_ && done_) done_();
    });
    if (!started) error_ = kErrCannotLoad;
}

void MciPlayer::Close() {
    ++playGeneration_;
    if (device_) device_->Stop();
    device_.reset();
}

} // namespace platform
