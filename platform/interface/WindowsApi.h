// Windows 3.x names, constants and calls, forwarded to the installed platform, so that the system's
// routines read as they do on Windows.
#pragma once

#include "platform/interface/Platform.h"

#include <cstdint>
#include <string_view>

namespace win {

using HWND = platform::Window*;
using HMENU = platform::SystemMenu*;
using HDC = platform::DeviceContext*;

// An action for SystemParametersInfo; on Windows its `param` is non-zero to turn the screen saver
// on and 0 to turn it off.
inline constexpr unsigned SPI_SETSCREENSAVEACTIVE = 17;
// Goes into SetWindowPos as `insertAfter`, which is an int because HWND here is a real pointer and
// has no place for -1.
inline constexpr int HWND_TOPMOST = -1;
// These bits combine: SWP_NOSIZE | SWP_NOMOVE is 0x0003, with which Windows ignores x, y, cx and
// cy and changes only the stacking order.
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
// Positions count from 0 and include the separators, so in a fresh system menu "&Close" is at 6.
// Removing several is simplest from the highest position down.
inline constexpr unsigned MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
// SND_SYNC is 0 and so cannot be tested with `&`; a synchronous call is one without SND_ASYNC.
inline constexpr unsigned SND_SYNC = 0x0000;
inline constexpr unsigned SND_ASYNC = 0x0001;
inline constexpr unsigned SND_NODEFAULT = 0x0002;

// Like the other calls here, this asks Current() anew each time, so a nested Installation takes
// effect from the next call, and a call with none installed ends the process.
inline int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                   char* buffer, int size, std::string_view file) {
    return platform::Current().GetPrivateProfileString(section, key, def, buffer, size, file);
}
// Within a batch the write is only collected, so success here does not yet mean that the file has
// changed; CommitProfileWrites tells that.
[[nodiscard]] inline int WritePrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view value, std::string_view file) {
    return platform::Current().WritePrivateProfileString(section, key, value, file);
}
inline int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                std::string_view file) {
    return platform::Current().GetPrivateProfileInt(section, key, def, file);
}
inline int GetWindowsDirectory(char* buffer, int size) {
    return platform::Current().GetWindowsDirectory(buffer, size);
}
[[nodiscard]] inline bool SystemParametersInfo(unsigned action, unsigned param, void* pvParam,
                                               unsigned winIni) {
    return platform::Current().SystemParametersInfo(action, param, pvParam, winIni);
}
[[nodiscard]] inline bool SetWindowPos(HWND window, int insertAfter, int x, int y, int cx, int cy,
                                       unsigned flags) {
    return platform::Current().SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}
// Windows keeps a count here, not a switch: two calls with false need two with true before the
// pointer shows again.
inline int ShowCursor(bool show) {
    return platform::Current().ShowCursor(show);
}
inline void SetSysModalWindow(HWND window) {
    platform::Current().SetSysModalWindow(window);
}
inline int GetSystemMetrics(int index) {
    return platform::Current().GetSystemMetrics(index);
}
inline HMENU GetSystemMenu(HWND window, bool revert) {
    return platform::Current().GetSystemMenu(window, revert);
}
[[nodiscard]] inline bool RemoveMenu(HMENU menu, unsigned position, unsigned flags) {
    return platform::Current().RemoveMenu(menu, position, flags);
}
inline void MessageBeep() {
    platform::Current().MessageBeep();
}
// Commands, not bits: HELP_CONTENTS equals HELP_CONTEXT | HELP_QUIT, so compare them with `==`.
inline constexpr unsigned HELP_CONTEXT = 0x0001;
inline constexpr unsigned HELP_QUIT = 0x0002;
inline constexpr unsigned HELP_CONTENTS = 0x0003;
inline constexpr unsigned HELP_PARTIALKEY = 0x0105;
[[nodiscard]] inline bool WinHelp(HWND owner, std::string_view file, unsigned command, unsigned long context,
                                  std::string_view key = {}) {
    return platform::Current().WinHelp(owner, file, command, context, key);
}
inline void DoEvents() {
    platform::Current().ProcessMessages(0);
}
// The same, resting up to `waitSeconds` for a message when none is pending.
inline void DoEvents(double waitSeconds) {
    platform::Current().ProcessMessages(waitSeconds);
}
[[nodiscard]] inline bool BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xSrc, int ySrc,
                                 std::uint32_t rop) {
    return platform::Current().BitBlt(dest, x, y, cx, cy, src, xSrc, ySrc, rop);
}
inline unsigned waveOutGetNumDevs() {
    return platform::Current().waveOutGetNumDevs();
}
[[nodiscard]] inline bool sndPlaySound(std::string_view sound, unsigned flags) {
    return platform::Current().sndPlaySound(sound, flags);
}
// Bits of one GetWinFlags result, to be tested with `&`: a 486 in enhanced mode with a coprocessor
// has 0x0008 + 0x0020 + 0x0400 = 0x0428.
inline constexpr std::uint32_t WF_CPU286 = 0x0002;
inline constexpr std::uint32_t WF_CPU386 = 0x0004;
inline constexpr std::uint32_t WF_CPU486 = 0x0008;
inline constexpr std::uint32_t WF_ENHANCED = 0x0020;
inline constexpr std::uint32_t WF_80x87 = 0x0400;
// Selectors for GetFreeSystemResources, passed one at a time; they are not bits to combine.
inline constexpr unsigned GFSR_SYSTEMRESOURCES = 0;
inline constexpr unsigned GFSR_GDIRESOURCES = 1;
inline constexpr unsigned GFSR_USERRESOURCES = 2;
inline std::uint32_t GetWinFlags() {
    return platform::Current().GetWinFlags();
}
inline std::uint32_t GetVersion() {
    return platform::Current().GetVersion();
}
inline unsigned GetFreeSystemResources(unsigned which) {
    return platform::Current().GetFreeSystemResources(which);
}
inline std::uint32_t GetFreeSpace(unsigned flags) {
    return platform::Current().GetFreeSpace(flags);
}

// Seconds since midnight, as the Timer function gives them.
inline double Timer() {
    // Starts again from 0 at midnight, so a difference taken across it is negative: from 86399 to
    // 1 gives -86398, and adding 86400 gives the true 2 seconds.
    return platform::Current().TimeOfDay();
}

} // namespace win
