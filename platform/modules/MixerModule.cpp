// The module that brings SDL_mixer (and with it the MIDI synthesiser) and libcdio: its table of functions.
#include "platform/modules/SoundLibraries.h"

// The loader looks this function up by the exact name that Mixer() passes, hence the C linkage and
// the default visibility. The untyped pointer is cast back to MixerLibrary there, so module and
// program must be built with the same struct layout.
extern "C" __attribute__((visibility("default"))) const void* vemosss_mixer_library() {
    // Filled by position, so the order must be that of the struct's fields. The compiler misses a
    // swap between functions of one type, such as Mix_HaltMusic and Mix_PlayingMusic. Being
    // static, the table outlives the call.
    static const platform::MixerLibrary library{&Mix_OpenAudio,          &Mix_CloseAudio,
                                                &Mix_AllocateChannels,   &Mix_LoadWAV_RW,
                                                &Mix_PlayChannelTimed,   &Mix_Playing,
                                                &Mix_HaltChannel,        &Mix_FreeChunk,
                                                &Mix_LoadMUS_RW,         &Mix_FreeMusic,
                                                &Mix_PlayMusic,          &Mix_HaltMusic,
                                                &Mix_PlayingMusic,       &Mix_HookMusicFinished,
                                                &Mix_HookMusic,          &cdio_log_set_handler,
                                                &cdio_open_cue,          &cdio_open,
                                                &cdio_destroy,           &cdio_get_first_track_num,
                                                &cdio_get_num_tracks,    &cdio_get_track_format,
                                                &cdio_get_track_lsn,     &cdio_get_track_last_lsn,
                                                &cdio_read_audio_sectors};
    return &library;
}
