#include "platform/modules/MagickLibrary.h"

#include "platform/modules/Modules.h"

#include <cstdio>

namespace platform {

const MagickLibrary* Magick() {
    Result<const void*> table = ModuleTable("vemosss-magick", "vemosss_magick_library");
    if (table) return static_cast<const MagickLibrary*>(table.value());
    // Said for each picture that needed it.
    std::fprintf(stderr, "vemosss: this picture cannot be read: %s\n", table.reason().c_str());
    return nullptr;
}

} // namespace platform
