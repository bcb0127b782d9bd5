// The module that brings SDL's audio: its table of functions.
#include "platform/modules/SoundLibraries.h"

extern "C" __attribute__((visibility("default"))) const void* vemosss_audio_library() {
    static const platform::AudioLibrary library{
        &SDL_SetHint,         &SDL_InitSubSystem,    &SDL_QuitSubSystem,  &SDL_GetNumAudioDevices,
        &SDL_OpenAudioDevice, &SDL_CloseAudioDevice, &SDL_RWFromConstMem, &SDL_TLSCleanup};
    return &library;
}
