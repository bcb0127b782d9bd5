// The nine lines of system information in the About box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::string CpuTypeText();
std::string DosVersionText();
std::string FreeGdiText();
std::string FreeHeapText();
std::string FreeSystemResourcesText();
std::string FreeUserResourcesText();
std::string CoprocessorText();
std::string WindowsVersionText();
std::string WindowsModeText();

// The box's nine lines in their order, each after its caption: "CPU: 486", "DOS Version: 6.22", ...
std::vector<std::string> SystemInfoLines();

// The formatting behind them, over raw service values.
std::string FormatCpuType(std::uint32_t winFlags);
std::string FormatDosVersion(std::uint32_t version);
std::string FormatWindowsVersion(std::uint32_t version);
std::string FormatPercent(unsigned percent);
std::string FormatFreeHeap(std::uint32_t freeBytes);
std::string FormatCoprocessor(std::uint32_t winFlags);
std::string FormatWindowsMode(std::uint32_t winFlags);
