#include "platform/Audio.h"

#include "platform/DataFolder.h"
#include "platform/Files.h"
#include "platform/MediaFile.h"
#include "platform/ProfileFiles.h"
#include "platform/Termination.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <QFile>

#include <chrono>
#include <climits>

namespace platform {
namespace {

// Tried: it opened once and was closed again, until something plays. SDL's audio output is one for the
// whole process, and so is what is known of it here.
enum class AudioState { Untried, Tried, Open, Failed };
AudioState audio = AudioState::Untried;
unsigned devices = 0;

bool OpenAudio() {
    if (audio == AudioState::Open || audio == AudioState::Failed) return audio == AudioState::Open;
    audio = AudioState::Failed;
    // SIGINT and SIGTERM stay the program's own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(4);
    int n = SDL_GetNumAudioDevices(0);
    devices = n > 0 ? static_cast<unsigned>(n) : 1;
    audio = AudioState::Open;
    return true;
}

Mix_Chunk* LoadDefaultSound() {
    QFile file(QStringLiteral(":/vemosss/sounds/default.wav"));
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (bytes.isEmpty()) return nullptr;
    // The chunk holds its own copy of the samples.
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size())), 1);
}

// The wave of a file, decoded from the bytes read under the sound limit; null for anything else.
Mix_Chunk* LoadWaveFile(const std::string& path) {
    std::string bytes;
    // Only regular files: reading a FIFO or a device could block for ever.
    if (!StatRegularFile(path, nullptr) || ReadMediaFile(path, &bytes, limits::kSound) != ReadOutcome::Read ||
        !IsWaveFile(bytes) || bytes.size() > static_cast<std::size_t>(INT_MAX))
        return nullptr;
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

bool PlayChunk(Mix_Chunk* chunk, const std::function<bool()>& cutShort) {
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // The caller waits for the sound, but a signal to end the program cuts it short.
    constexpr std::chrono::milliseconds kPoll{5};
    if (channel >= 0)
        while (Mix_Playing(channel))
            if (WaitForTermination(kPoll) || (cutShort && cutShort())) {
                Mix_HaltChannel(channel);
                break;
            }
    Mix_FreeChunk(chunk);
    return channel >= 0;
}

} // namespace

AudioSession::~AudioSession() {
    if (audio == AudioState::Open) {
        Mix_HookMusicFinished(nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    audio = AudioState::Untried;
    devices = 0;
}

unsigned AudioOutputDevices() {
    if (audio == AudioState::Tried) return devices;
    const bool wasUntried = audio == AudioState::Untried;
    if (!OpenAudio()) return 0;
    if (wasUntried) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio = AudioState::Tried;
    }
    return devices;
}

bool UseAudio() {
    return OpenAudio();
}

std::string FindSoundFile(std::string_view name) {
    std::string file(name);
    if (file.empty() || file.find('/') != std::string::npos) return file;
    for (const std::string& dir : {std::string("."), WindowsDirectoryPath(), DataDirectory()}) {
        std::string match = MatchNameInDirectory(dir, file);
        std::string path = dir + "/" + match;
        if (StatRegularFile(path, nullptr)) return path;
    }
    return file;
}

bool IsWaveFile(std::string_view bytes) {
    return bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE";
}

bool PlaySoundSync(const std::string& path, bool useDefault, const std::function<bool()>& cutShort) {
    if (!OpenAudio()) return false;
    Mix_Chunk* chunk = LoadWaveFile(path);
    if (!chunk && useDefault) chunk = LoadDefaultSound();
    return PlayChunk(chunk, cutShort);
}

} // namespace platform
