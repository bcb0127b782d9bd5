// SDL's audio, SDL_mixer and libcdio, as tables of the functions the sound code calls. Each table comes
// from a module of the program's own, loaded on first use: SDL's audio when the start-up asks whether a
// sound can be heard, SDL_mixer (with its synthesiser) and libcdio when a sound, music or a disc first
// plays. The program itself links none of them.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <cdio/cdio.h>
#include <cdio/logging.h>

namespace platform {

struct AudioLibrary {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_InitSubSystem) InitSubSystem;
    decltype(&SDL_QuitSubSystem) QuitSubSystem;
    decltype(&SDL_GetNumAudioDevices) GetNumAudioDevices;
    decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&SDL_RWFromConstMem) RWFromConstMem;
    decltype(&SDL_TLSCleanup) TLSCleanup;
};

struct MixerLibrary {
    decltype(&Mix_OpenAudio) OpenAudio;
    decltype(&Mix_CloseAudio) CloseAudio;
    decltype(&Mix_AllocateChannels) AllocateChannels;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed;
    decltype(&Mix_Playing) Playing;
    decltype(&Mix_HaltChannel) HaltChannel;
    decltype(&Mix_FreeChunk) FreeChunk;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW;
    decltype(&Mix_FreeMusic) FreeMusic;
    decltype(&Mix_PlayMusic) PlayMusic;
    decltype(&Mix_HaltMusic) HaltMusic;
    decltype(&Mix_PlayingMusic) PlayingMusic;
    decltype(&Mix_HookMusicFinished) HookMusicFinished;
    decltype(&Mix_HookMusic) HookMusic;
    // libcdio
    decltype(&cdio_log_set_handler) log_set_handler;
    decltype(&cdio_open_cue) open_cue;
    decltype(&cdio_open) open;
    decltype(&cdio_destroy) destroy;
    decltype(&cdio_get_first_track_num) get_first_track_num;
    decltype(&cdio_get_num_tracks) get_num_tracks;
    decltype(&cdio_get_track_format) get_track_format;
    decltype(&cdio_get_track_lsn) get_track_lsn;
    decltype(&cdio_get_track_last_lsn) get_track_last_lsn;
    decltype(&cdio_read_audio_sectors) read_audio_sectors;
};

// The tables, loading their modules on first use; null when a module cannot be loaded (said on standard
// error). The audio table may be asked from any thread, the mixer's from the user-interface
// thread only.
const AudioLibrary* Audio();
const MixerLibrary* Mixer();

} // namespace platform
