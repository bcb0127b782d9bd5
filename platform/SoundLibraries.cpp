/*
 * Fetches the audio and mixer tables from their modules; a failure yields null, so callers must
 * check.
 */
#include "platform/SoundLibraries.h"

#include "platform/Modules.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

const void* Table(const char* module, const char* entry, std::atomic<bool>& told) {
    Result<const void*> table = ModuleTable(module, entry);
    if (table) return table.value();
    // exchange sets the flag and returns its old value, so even with several threads each
    // library's failure is reported once.
    if (!told.exchange(true)) std::fprintf(stderr, "vemosss: no sound: %s\n", table.reason().c_str());
    return nullptr;
}

} // namespace

const AudioLibrary* Audio() {
    static std::atomic<bool> told{false};
    return static_cast<const AudioLibrary*>(Table("vemosss-audio", "vemosss_audio_library", told));
}

const MixerLibrary* Mixer() {
    static std::atomic<bool> told{false};
    return static_cast<const MixerLibrary*>(Table("vemosss-mixer", "vemosss_mixer_library", told));
}

} // namespace platform
