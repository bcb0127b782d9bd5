/*
 * Gathers system values and turns them into captioned text. Each function ending in Text asks
 * Windows for a raw value and hands it to a Format function, whose result depends on its argument
 * alone. SystemInfoLines joins the results in the order in which AboutBox::Fill assigns them to
 * its labels, so moving an entry here moves it in the box.
 */
#include "support/SystemInfoText.h"

#include "platform/interface/WindowsApi.h"

#include <cmath>

std::string FormatCpuType(std::uint32_t flags) {
    // The first match wins, so the highest processor is named when several flags are set.
    if (flags & win::WF_CPU486) return "486";
    if (flags & win::WF_CPU386) return "386";
    if (flags & win::WF_CPU286) return "286";
    return "Other";
}

std::string FormatDosVersion(std::uint32_t v) {
    // The DOS version is the high word, with the major number in its high byte: 0x06160A03 gives
    // 0x0616, hence "6.22".
    const std::uint32_t d = v >> 16;
    return std::to_string(d >> 8) + "." + std::to_string(d & 0xFF);
}

std::string FormatWindowsVersion(std::uint32_t v) {
    // In the low word the bytes are the other way round, major number lowest: 0x06160A03 gives
    // 0x0A03, hence "3.10".
    const std::uint32_t w = v & 0xFFFF;
    return std::to_string(w & 0xFF) + "." + std::to_string(w >> 8);
}

std::string FormatPercent(unsigned percent) {
    return std::to_string(percent) + "%";
}

std::string FormatFreeHeap(std::uint32_t freeBytes) {
    // "##,###": the nearest whole thousand, grouped by threes; zero prints as nothing.
    const auto k = static_cast<std::uint64_t>(std::nearbyint(freeBytes / 1000.0));
    std::string digits = k == 0 ? "" : std::to_string(k);
    // Commas go in from the right, so that an insertion does not shift the positions still to
    // come: 1234567 bytes round to 1235 and give "1,235K". 400 bytes leave just "K".
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits + "K";
}

std::string FormatCoprocessor(std::uint32_t flags) {
    return (flags & win::WF_80x87) ? "Yes" : "No";
}
std::string FormatWindowsMode(std::uint32_t flags) {
    // Standard is what remains when the enhanced flag is clear; no flag of its own is tested.
    return (flags & win::WF_ENHANCED) ? "Enhanced" : "Standard";
}

std::string CpuTypeText() {
    return FormatCpuType(win::GetWinFlags());
}
std::string DosVersionText() {
    return FormatDosVersion(win::GetVersion());
}
std::string FreeGdiText() {
    return FormatPercent(win::GetFreeSystemResources(win::GFSR_GDIRESOURCES));
}
std::string FreeHeapText() {
    return FormatFreeHeap(win::GetFreeSpace(0));
}
std::string FreeSystemResourcesText() {
    return FormatPercent(win::GetFreeSystemResources(win::GFSR_SYSTEMRESOURCES));
}
std::string FreeUserResourcesText() {
    return FormatPercent(win::GetFreeSystemResources(win::GFSR_USERRESOURCES));
}
std::string CoprocessorText() {
    return FormatCoprocessor(win::GetWinFlags());
}
std::string WindowsVersionText() {
    return FormatWindowsVersion(win::GetVersion());
}
std::string WindowsModeText() {
    return FormatWindowsMode(win::GetWinFlags());
}

std::vector<std::string> SystemInfoLines() {
    return {"CPU: " + CpuTypeText(),
            "DOS Version: " + DosVersionText(),
            "Free GDI: " + FreeGdiText(),
            "Free Heap: " + FreeHeapText(),
            "Free System Resources: " + FreeSystemResourcesText(),
            "Free User Resources: " + FreeUserResourcesText(),
            "Math Coprocessor: " + CoprocessorText(),
            "Windows Version: " + WindowsVersionText(),
            "Windows Mode: " + WindowsModeText()};
}
