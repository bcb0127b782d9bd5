#include "platform/modules/SoundLibraries.h"

#include "platform/modules/Modules.h"

#include <cstdio>

namespace platform {
namespace {

// Said each time: the sound code asks again only when it opens the audio output afresh.
const void* Table(const char* module, const char* entry) {
    Result<const void*> table = ModuleTable(module, entry);
    if (table) return table.value();
    std::fprintf(stderr, "vemosss: no sound: %s\n", table.reason().c_str());
    return nullptr;
}

} // namespace

const AudioLibrary* Audio() {
    return static_cast<const AudioLibrary*>(Table("vemosss-audio", "vemosss_audio_library"));
}

const MixerLibrary* Mixer() {
    return static_cast<const MixerLibrary*>(Table("vemosss-mixer", "vemosss_mixer_library"));
}

} // namespace platform
