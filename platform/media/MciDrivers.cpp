#include "platform/media/MciDrivers.h"

#include "platform/files/Files.h"
#include "platform/files/MediaFile.h"
#include "platform/media/Audio.h"
#include "platform/media/MidiFile.h"
#include "platform/media/WaveFile.h"
#include "platform/modules/SoundLibraries.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// SDL_mixer has one music stream for the whole program, and tells of its end on the audio thread. Whoever
// plays on it arms a token; the end is carried to the user-interface thread and told only if the same player
// is still armed there.
std::atomic<unsigned> streamToken{0};
std::function<void()>* streamEnded = nullptr; // touched on the user-interface thread only

unsigned Arm(std::function<void()>* ended) {
    streamEnded = ended;
    return ++streamToken;
}

void Disarm(std::function<void()>* ended) {
    if (streamEnded != ended) return;
    ++streamToken;
    streamEnded = nullptr;
}

void PostEnded(unsigned token) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    QMetaObject::invokeMethod(
        app,
        [token] {
            if (token == streamToken.load() && streamEnded && *streamEnded) (*streamEnded)();
        },
        Qt::QueuedConnection);
}

void MusicFinishedOnAudioThread() {
    PostEnded(streamToken.load());
}

// A file played through SDL_mixer's music stream: MIDI through FluidSynth, or wave.
class MusicDevice final : public MciDevice {
public:
    // `length`: how long the file plays, when known (0 otherwise). FluidSynth tells of a MIDI file's end
    // only once its last notes have died away, seconds late: a play of known length ends on time instead.
    MusicDevice(const MixerLibrary& mixer, std::string bytes, Mix_Music* music,
                std::chrono::milliseconds length)
        : mix_(mixer), bytes_(std::move(bytes)), music_(music) {
        endTimer_.setSingleShot(true);
        endTimer_.setTimerType(Qt::PreciseTimer);
        endTimer_.setInterval(length);
        QObject::connect(&endTimer_, &QTimer::timeout, &endTimer_, [this] { EndOnTime(); });
    }
    ~MusicDevice() override {
        Stop();
        mix_.FreeMusic(music_);
    }
    bool Play(std::function<void()> ended) override {
        ended_ = [this, ended = std::move(ended)] {
            playing_ = false;
            atEnd_ = true;
            ended();
        };
        const unsigned token = Arm(&ended_);
        // At the end of the media a play completes at once, once; another play there does nothing.
        if (atEnd_) {
            if (!endTold_) PostEnded(token);
            endTold_ = true;
            return true;
        }
        mix_.HookMusicFinished(&MusicFinishedOnAudioThread);
        if (mix_.PlayMusic(music_, 1) != 0) return false;
        playing_ = true;
        if (endTimer_.interval() > 0) endTimer_.start();
        return true;
    }
    void Stop() override {
        endTimer_.stop();
        Disarm(&ended_);
        if (playing_) mix_.HaltMusic();
        playing_ = false;
    }
    bool Seek(int step) override {
        if (step > 0) return false;
        Stop();
        atEnd_ = false;
        endTold_ = false;
        return true;
    }
    bool Playing() const override { return playing_ && mix_.PlayingMusic(); }

private:
    void EndOnTime() {
        // The synthesiser's own notice, when it comes, is not told again; the last notes ring on until the
        // next play takes over the stream.
        Disarm(&ended_);
        const std::function<void()> ended = ended_; // the handler may play again, which replaces ended_
        if (ended) ended();
    }

    const MixerLibrary& mix_;
    std::string bytes_; // SDL_mixer reads from this buffer while playing
    Mix_Music* music_;
    QTimer endTimer_;
    std::function<void()> ended_;
    bool playing_ = false;
    bool atEnd_ = false;
    bool endTold_ = false;
};

constexpr const char* kNoAudio = "no audio output to play music on";

Result<std::unique_ptr<MciDevice>> OpenMusic(const std::string& file, std::string bytes,
                                             std::chrono::milliseconds length = {}) {
    if (!UseAudio()) return Fail(kNoAudio);
    const MixerLibrary& mixer = *Mixer();
    SDL_RWops* rw = Audio()->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = rw ? mixer.LoadMUS_RW(rw, 1) : nullptr;
    if (!music) return Fail(file + ": the sound library cannot play it");
    return std::unique_ptr<MciDevice>(std::make_unique<MusicDevice>(mixer, std::move(bytes), music, length));
}

// An audio CD, or a CUE/BIN image of one, read digitally and played track by track through SDL_mixer. Only
// its audio tracks are tracks here: a data track (a mixed-mode disc's first, an enhanced disc's last) would
// play as full-scale noise.
class CdDevice final : public MciDevice {
public:
    CdDevice(const MixerLibrary& mixer, CdIo_t* cd, std::vector<track_t> tracks)
        : mix_(mixer), cd_(cd), tracks_(std::move(tracks)) {
        Rewind();
    }
    ~CdDevice() override {
        Stop();
        mix_.destroy(cd_);
    }
    bool Play(std::function<void()> ended) override {
        Stop();
        ended_ = [this, ended = std::move(ended)] {
            Stop();
            ended();
        };
        token_ = Arm(&ended_);
        // At the end of the track a play completes at once, once; another play there does nothing.
        if (position_ > last_) {
            if (!endTold_) PostEnded(token_);
            endTold_ = true;
            return true;
        }
        playing_ = true;
        feedEnded_ = false;
        mix_.HookMusic(&CdDevice::Feed, this);
        return true;
    }
    void Stop() override {
        if (playing_) mix_.HookMusic(nullptr, nullptr); // waits for a running feed to finish
        playing_ = false;
        Disarm(&ended_);
    }
    bool Seek(int step) override {
        Stop();
        if (step > 0) {
            if (track_ + 1 >= tracks_.size()) return false;
            ++track_;
        }
        Rewind();
        return true;
    }
    int Tracks() const override { return static_cast<int>(tracks_.size()); }
    bool Playing() const override { return playing_; }

private:
    void Rewind() {
        position_ = mix_.get_track_lsn(cd_, tracks_[track_]);
        last_ = mix_.get_track_last_lsn(cd_, tracks_[track_]);
        offset_ = 0;
        endTold_ = false;
    }
    // On the audio thread: the track's samples, then silence and the end notice.
    static void Feed(void* self, Uint8* stream, int length) {
        auto* d = static_cast<CdDevice*>(self);
        while (length > 0) {
            if (d->position_ > d->last_ || d->position_ == CDIO_INVALID_LSN) {
                std::memset(stream, 0, static_cast<std::size_t>(length));
                if (!d->feedEnded_) PostEnded(d->token_);
                d->feedEnded_ = true;
                return;
            }
            if (d->offset_ == 0 &&
                d->mix_.read_audio_sectors(d->cd_, d->sector_, d->position_, 1) != DRIVER_OP_SUCCESS)
                std::memset(d->sector_, 0, sizeof d->sector_); // an unreadable sector plays as silence
            int n = std::min<int>(length, CDIO_CD_FRAMESIZE_RAW - d->offset_);
            std::memcpy(stream, d->sector_ + d->offset_, static_cast<std::size_t>(n));
            stream += n;
            length -= n;
            d->offset_ += n;
            if (d->offset_ == CDIO_CD_FRAMESIZE_RAW) {
                d->offset_ = 0;
                ++d->position_;
            }
        }
    }

    const MixerLibrary& mix_; // read on the audio thread too
    CdIo_t* cd_;
    std::vector<track_t> tracks_; // the disc's audio tracks, never empty
    std::size_t track_ = 0;       // into tracks_
    lsn_t position_ = 0, last_ = 0;
    int offset_ = 0;
    Uint8 sector_[CDIO_CD_FRAMESIZE_RAW] = {};
    std::function<void()> ended_;
    unsigned token_ = 0;
    bool playing_ = false;
    bool feedEnded_ = false; // the track's end has been told by the feed
    bool endTold_ = false;   // a play at the end has completed at once
};

// libcdio's own handler ends the process on an error (a missing or malformed .cue): here a disc that cannot
// be read only means no music.
void CdLog(cdio_log_level_t level, const char message[]) {
    if (level >= CDIO_LOG_WARN) std::fprintf(stderr, "vemosss: audio CD: %s\n", message);
}

// The file libcdio reads a .cue image's sectors from: the name with "cue" made "bin" in its letter case.
std::string BinOfCue(const std::string& cue) {
    if (cue.ends_with(".cue")) return cue.substr(0, cue.size() - 3) + "bin";
    if (cue.ends_with(".CUE")) return cue.substr(0, cue.size() - 3) + "BIN";
    return cue;
}

} // namespace

Result<std::unique_ptr<MciDevice>> OpenSequencer(const std::string& file) {
    // Only regular files: reading a FIFO or a device could block for ever.
    if (!StatRegularFile(file, nullptr)) return Fail(NotRegularReason(file, "music"));
    const Result<std::string> read = ReadMediaFile(file, limits::kMidi);
    if (!read) return Fail(read.reason());
    Result<std::string> extracted = ExtractMidi(read.value());
    if (!extracted) return Fail(file + ": " + extracted.reason());
    std::string midi = std::move(extracted).value();
    // A length beyond what a timer can count is left to the synthesiser's own notice.
    const double seconds = MidiDuration(midi).value_or(0);
    const auto length = seconds > 0 && seconds < 1e6 ? std::chrono::milliseconds(std::lround(seconds * 1000))
                                                     : std::chrono::milliseconds(0);
    return OpenMusic(file, std::move(midi), length);
}

Result<std::unique_ptr<MciDevice>> OpenWaveAudio(const std::string& file) {
    if (!StatRegularFile(file, nullptr)) return Fail(NotRegularReason(file, "music"));
    Result<std::string> read = ReadMediaFile(file, limits::kWave);
    if (!read) return Fail(read.reason());
    // The sound library would divide by a channel count of 0, and fill gigabytes resampling a rate of 2.
    if (const Status wave = CheckWaveFile(read.value()); !wave) return Fail(file + ": " + wave.reason());
    return OpenMusic(file, std::move(read).value());
}

Result<std::unique_ptr<MciDevice>> OpenCdAudio() {
    if (!UseAudio()) return Fail(kNoAudio);
    const MixerLibrary& cdio = *Mixer();
    cdio.log_set_handler(CdLog);
    // $VEMOSSS_CDROM names a drive or a .cue image; otherwise the default drive.
    const char* source = std::getenv("VEMOSSS_CDROM");
    const std::string name = source && *source ? source : "";
    const bool image = name.ends_with(".cue") || name.ends_with(".CUE");
    // libcdio opens what it is given and waits: a FIFO there would keep the saver from ever showing. The
    // image's sectors are read from the .bin of the .cue's own name, whatever the .cue says.
    if (!name.empty() && image && !StatRegularFile(name, nullptr))
        return Fail(NotRegularReason(name, "disc image"));
    if (const std::string bin = BinOfCue(name); !name.empty() && image && !StatRegularFile(bin, nullptr))
        return Fail(NotRegularReason(bin, "disc image"));
    if (!name.empty() && !image && !StatBlockDevice(name)) return Fail(name + ": not a CD drive");
    CdIo_t* cd = nullptr;
    if (image)
        cd = cdio.open_cue(name.c_str());
    else
        cd = cdio.open(name.empty() ? nullptr : name.c_str(), DRIVER_DEVICE);
    const std::string shown = name.empty() ? std::string("the CD drive") : name;
    if (!cd) return Fail("no audio CD in " + shown);
    const track_t first = cdio.get_first_track_num(cd);
    const track_t count = cdio.get_num_tracks(cd);
    std::vector<track_t> audio;
    if (first != CDIO_INVALID_TRACK && count != CDIO_INVALID_TRACK)
        for (unsigned t = first; t < unsigned{first} + count; ++t)
            if (cdio.get_track_format(cd, static_cast<track_t>(t)) == TRACK_FORMAT_AUDIO)
                audio.push_back(static_cast<track_t>(t));
    if (audio.empty()) {
        cdio.destroy(cd);
        return Fail("no audio tracks on the CD in " + shown);
    }
    return std::unique_ptr<MciDevice>(std::make_unique<CdDevice>(cdio, cd, std::move(audio)));
}

} // namespace platform
