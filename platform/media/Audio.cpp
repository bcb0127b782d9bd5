#include "platform/media/Audio.h"

#include "platform/files/Files.h"
#include "platform/files/MediaFile.h"
#include "platform/interface/Platform.h"
#include "platform/media/WaveFile.h"
#include "platform/process/DataFolder.h"
#include "platform/process/Termination.h"
#include "platform/profile/ProfileFiles.h"

#include "platform/modules/SoundLibraries.h"

#include <QFile>

#include <chrono>
#include <climits>
#include <functional>
#include <future>
#include <thread>

namespace platform {
namespace {

// Tried: it opened once and was closed again, until something plays. SDL's audio output is one for the
// whole process, and so is what is known of it here.
enum class AudioState { Untried, Tried, Open, Failed };
AudioState audio = AudioState::Untried;
unsigned devices = 0;

// The first look at the audio output runs on a thread of its own: loading SDL's audio, opening a device
// and closing it again (closing waits for SDL's mixing thread) take tens of milliseconds that the saver's
// first frame need not wait for. Its count is ready as soon as the device opened.
struct Probe {
    std::promise<unsigned> count;
    std::shared_future<unsigned> counted = count.get_future().share();
    std::jthread thread; // joined before anything plays, and at exit
} probe;

void LookForDevices() {
    const AudioLibrary* sdl = Audio();
    // SIGINT and SIGTERM stay the program's own.
    if (sdl) sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        probe.count.set_value(0);
        if (sdl) sdl->TLSCleanup();
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    const SDL_AudioDeviceID device =
        sdl->OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_ANY_CHANGE);
    const int n = sdl->GetNumAudioDevices(0);
    probe.count.set_value(device == 0 ? 0 : n > 0 ? static_cast<unsigned>(n) : 1);
    if (device != 0) sdl->CloseAudioDevice(device);
    sdl->QuitSubSystem(SDL_INIT_AUDIO);
    // What SDL keeps for each thread that calls it (its error text) goes with this one.
    sdl->TLSCleanup();
}

// Waits for the first look to end; from then on `audio` and `devices` say what it found.
void FinishProbe() {
    if (audio != AudioState::Untried) return;
    StartAudioProbe();
    probe.thread.join();
    devices = probe.counted.get();
    audio = devices > 0 ? AudioState::Tried : AudioState::Failed;
}

bool OpenAudio() {
    if (audio == AudioState::Untried) FinishProbe();
    if (audio == AudioState::Open || audio == AudioState::Failed) return audio == AudioState::Open;
    audio = AudioState::Failed;
    const AudioLibrary* sdl = Audio();
    const MixerLibrary* mixer = Mixer();
    if (!sdl || !mixer) return false;
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (mixer->OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        sdl->QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mixer->AllocateChannels(4);
    int n = sdl->GetNumAudioDevices(0);
    devices = n > 0 ? static_cast<unsigned>(n) : 1;
    audio = AudioState::Open;
    return true;
}

Mix_Chunk* LoadDefaultSound() {
    QFile file(QStringLiteral(":/vemosss/sounds/default.wav"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.isEmpty()) return nullptr;
    // The chunk holds its own copy of the samples.
    return Mixer()->LoadWAV_RW(Audio()->RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
}

// The wave of a file, decoded from the bytes read under the sound limit; null for anything else. Why a
// named sound cannot be played is said once for each file (it is asked for at every edge).
Mix_Chunk* LoadWaveFile(const std::string& path) {
    // Only regular files: reading a FIFO or a device could block for ever. A file of another kind plays
    // the default sound, as on Windows.
    if (!StatRegularFile(path, nullptr)) {
        if (!path.empty()) Current().ReportProblemOnce(path, NotRegularReason(path, "sound"));
        return nullptr;
    }
    // A file that cannot be read has been said once by the read.
    Result<std::string> read = ReadMediaFile(path, limits::kSound);
    if (!read) return nullptr;
    const std::string& bytes = read.value();
    if (const Status wave = CheckWaveFile(bytes); !wave) {
        Current().ReportProblemOnce(path, path + ": " + wave.reason());
        return nullptr;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return nullptr;
    // A wave that passes the check may still hold what the library does not decode (MPEG data, 7-bit
    // samples).
    Mix_Chunk* chunk =
        Mixer()->LoadWAV_RW(Audio()->RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Current().ReportProblemOnce(path, path + ": the sound library cannot play it");
    return chunk;
}

bool PlayChunk(Mix_Chunk* chunk, const std::function<bool()>& cutShort) {
    if (!chunk) return false;
    const MixerLibrary* mixer = Mixer();
    int channel = mixer->PlayChannelTimed(-1, chunk, 0, -1);
    // The caller waits for the sound, but a signal to end the program cuts it short.
    constexpr std::chrono::milliseconds kPoll{5};
    if (channel >= 0)
        while (mixer->Playing(channel))
            if (WaitForTermination(kPoll) || (cutShort && cutShort())) {
                mixer->HaltChannel(channel);
                break;
            }
    mixer->FreeChunk(chunk);
    return channel >= 0;
}

} // namespace

AudioSession::~AudioSession() {
    // A look still under way ends first; the next session looks afresh (on the driver its environment
    // names).
    if (probe.thread.joinable()) probe.thread.join();
    if (audio == AudioState::Open) {
        Mixer()->HookMusicFinished(nullptr);
        Mixer()->CloseAudio();
        Audio()->QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio = AudioState::Untried;
    devices = 0;
    probe = Probe{};
}

void StartAudioProbe() {
    if (audio != AudioState::Untried || probe.thread.joinable()) return;
    probe.thread = std::jthread([] { LookForDevices(); });
}

unsigned AudioOutputDevices() {
    if (audio != AudioState::Untried) return devices;
    StartAudioProbe();
    return probe.counted.get();
}

bool UseAudio() {
    return OpenAudio();
}

std::string FindSoundFile(std::string_view name) {
    return FindBareName(name, {".", WindowsDirectoryPath(), DataDirectory()});
}

bool PlaySoundSync(const std::string& path, bool useDefault, const std::function<bool()>& cutShort) {
    if (!OpenAudio()) return false;
    Mix_Chunk* chunk = LoadWaveFile(path);
    if (!chunk && useDefault) chunk = LoadDefaultSound();
    return PlayChunk(chunk, cutShort);
}

} // namespace platform
