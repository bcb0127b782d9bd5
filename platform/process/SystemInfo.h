// What the system-information services report on Linux, read from the running system.
#pragma once

#include "platform/interface/Result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SystemInfo {
    std::uint32_t winFlags = 0;
    std::uint32_t version = 0;
    std::uint32_t freeBytes = 0;
    unsigned gdiPercent = 0;  // free share of the memory
    unsigned userPercent = 0; // free share of the file descriptors this process may open
    unsigned FreeResources(unsigned which) const;
};

// Processor flags from the machine (an x86 processor of the 486 class or later, its floating-point unit),
// enhanced mode always; Windows 3.10 as the platform emulates it, the host kernel's version where the DOS
// version stands; free memory from /proc/meminfo.
SystemInfo ReadSystemInfo();

// Starts `program` (the desktop's text viewer for "notepad.exe", whose arguments are file names) with
// `arguments` as its argument vector; why not, when it cannot be started.
Status StartProgram(const std::string& program, const std::vector<std::string>& arguments);

} // namespace platform
