/*
 * Gets the Magick table from its module on each call; on failure it returns null and prints the
 * reason to stderr only once.
 */
#include "platform/MagickLibrary.h"

#include "platform/Modules.h"

#include <cstdio>

namespace platform {

const MagickLibrary* Magick() {
    Result<const void*> table = ModuleTable("vemosss-magick", "vemosss_magick_library");
    if (table) return static_cast<const MagickLibrary*>(table.value());
    static bool told = false;
    if (!told) std::fprintf(stderr, "vemosss: metafiles cannot be read: %s\n", table.reason().c_str());
    told = true;
    return nullptr;
}

} // namespace platform
