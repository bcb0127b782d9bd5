// The services the system's code calls by their Windows 3.x names. One implementation runs on Qt, SDL and
// POSIX; tests install a recording fake. Code above platform/ reaches them through platform/Win.h.
#pragma once

#include "platform/Picture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Window;
class SaverWindow;
class DeviceContext;
class SystemMenu;

struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // KERNEL: profile files and the Windows directory.
    virtual int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                        char* buffer, int size, std::string_view file) = 0;
    virtual int WritePrivateProfileString(std::string_view section, std::string_view key,
                                          std::string_view value, std::string_view file) = 0;
    virtual int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                     std::string_view file) = 0;
    virtual int GetWindowsDirectory(char* buffer, int size) = 0;
    // Profile writes from here to the matching commit are collected, then replace each file once, so
    // that a reader or a crash sees all of them or none. Batches nest. The commit is non-zero on success;
    // a file it cannot write is left as it was.
    virtual void BeginProfileWrites() = 0;
    virtual int CommitProfileWrites() = 0;

    // USER.
    virtual bool SystemParametersInfo(unsigned action, unsigned param, void* pvParam, unsigned winIni) = 0;
    virtual bool SetWindowPos(Window* window, int insertAfter, int x, int y, int cx, int cy,
                              unsigned flags) = 0;
    virtual int ShowCursor(bool show) = 0;
    // Until it closes, no other window of the program can be activated or get input.
    virtual void SetSysModalWindow(Window* window) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    virtual SystemMenu* GetSystemMenu(Window* window, bool revert) = 0;
    virtual bool RemoveMenu(SystemMenu* menu, unsigned position, unsigned flags) = 0;
    virtual void MessageBeep() = 0;
    // Windows Help: HELP_CONTEXT shows topic `context`, HELP_CONTENTS the contents, HELP_PARTIALKEY the
    // search (for `key`), HELP_QUIT closes the help window.
    virtual bool WinHelp(Window* owner, std::string_view file, unsigned command, unsigned long context,
                         std::string_view key) = 0;
    // The folder the program file is in.
    virtual std::string ProgramDirectory() = 0;
    // Processes the window messages that are pending, then returns. With none pending it first rests until
    // one comes, for at most `waitSeconds`.
    virtual void ProcessMessages(double waitSeconds) = 0;

    // GDI.
    virtual bool BitBlt(DeviceContext* dest, int x, int y, int cx, int cy, DeviceContext* src, int xSrc,
                        int ySrc, std::uint32_t rop) = 0;

    // MMSYSTEM.
    virtual unsigned waveOutGetNumDevs() = 0;
    virtual bool sndPlaySound(std::string_view sound, unsigned flags) = 0;

    // System information, read from the running system.
    virtual std::uint32_t GetWinFlags() = 0;
    virtual std::uint32_t GetVersion() = 0;
    virtual unsigned GetFreeSystemResources(unsigned which) = 0; // percentage free
    virtual std::uint32_t GetFreeSpace(unsigned flags) = 0;      // bytes

    // Starts another program with an argument vector, never through a shell. "notepad.exe" is the desktop's
    // text viewer. False and a reason when it cannot be started.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              std::string* error) = 0;
    // Replaces a file's contents (creating it) so that a failed write leaves the old file whole.
    virtual bool ReplaceFile(const std::string& path, std::string_view bytes, std::string* error) = 0;
    // Whether a file can be appended to (created, when it does not exist yet); why not, when not.
    virtual bool CanWriteFile(const std::string& path, std::string* error) = 0;

    // A BMP, DIB, ICO or WMF file decoded for a picture holder; an empty picture when it cannot be.
    virtual Picture LoadPicture(const std::string& path) = 0;

    // Windows of the system, created when first loaded.
    virtual std::unique_ptr<SaverWindow> CreateSaverWindow() = 0;

    // The clock, the log file, the process.
    virtual double TimeOfDay() = 0; // seconds since midnight, with fractions
    virtual LocalTime Now() = 0;
    // Appends to a file, creating it; false and a reason when it cannot.
    virtual bool AppendToFile(const std::string& path, std::string_view bytes, std::string* error) = 0;
    virtual void ReportProblem(std::string_view message) = 0; // standard error
    [[noreturn]] virtual void EndProcess(int status) = 0;     // at once: no destructors, no close handlers
};

// The platform that the Windows-named functions of platform/Win.h reach.
Platform& Current();
// Returns the platform installed before, so that it can be put back.
Platform* Install(Platform* platform);

} // namespace platform
