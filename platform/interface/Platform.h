// The services the system's code calls by their Windows 3.x names. The desktop's implementation is
// platform/desktop/DesktopPlatform.h; tests install a recording fake. Code above platform/ reaches them
// through platform/interface/WindowsApi.h.
#pragma once

#include "platform/interface/Picture.h"
#include "platform/interface/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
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
    // Non-zero on success. A value with a line break is refused, and so is one with a character that the
    // file's code page lacks (ProfileHoldsUnicode).
    [[nodiscard]] virtual int WritePrivateProfileString(std::string_view section, std::string_view key,
                                                        std::string_view value, std::string_view file) = 0;
    virtual int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                     std::string_view file) = 0;
    virtual int GetWindowsDirectory(char* buffer, int size) = 0;
    // Profile writes from here to the matching commit are collected, then replace each file once, so
    // that a reader or a crash sees all of them or none. Batches nest. The commit is non-zero on success;
    // a file it cannot write is left as it was, and a batch in which a write failed writes nothing.
    virtual void BeginProfileWrites() = 0;
    [[nodiscard]] virtual int CommitProfileWrites() = 0;
    // How the last profile write or commit went: why it did not reach its file, for the dialog that says
    // so, as GetLastError tells it on Windows.
    virtual Status LastProfileWrite() = 0;
    // Ends the batch begun last without writing any of it (an enclosing batch then fails at its commit).
    virtual void DiscardProfileWrites() = 0;
    // Whether the profile file holds Unicode text, so that a value may carry characters that Windows-1252
    // lacks (platform/text/Cp1252.h); false for a missing file, which is made as Windows-1252.
    virtual bool ProfileHoldsUnicode(std::string_view file) = 0;

    // USER.
    [[nodiscard]] virtual bool SystemParametersInfo(unsigned action, unsigned param, void* pvParam,
                                                    unsigned winIni) = 0;
    [[nodiscard]] virtual bool SetWindowPos(Window* window, int insertAfter, int x, int y, int cx, int cy,
                                            unsigned flags) = 0;
    virtual int ShowCursor(bool show) = 0;
    // Until it closes, no other window of the program can be activated or get input.
    virtual void SetSysModalWindow(Window* window) = 0;
    virtual int GetSystemMetrics(int index) = 0;
    virtual SystemMenu* GetSystemMenu(Window* window, bool revert) = 0;
    [[nodiscard]] virtual bool RemoveMenu(SystemMenu* menu, unsigned position, unsigned flags) = 0;
    virtual void MessageBeep() = 0;
    // Windows Help: HELP_CONTEXT shows topic `context`, HELP_CONTENTS the contents, HELP_PARTIALKEY the
    // search (for `key`), HELP_QUIT closes the help window.
    [[nodiscard]] virtual bool WinHelp(Window* owner, std::string_view file, unsigned command,
                                       unsigned long context, std::string_view key) = 0;
    // The folder the program file is in.
    virtual std::string ProgramDirectory() = 0;
    // Processes the window messages that are pending, then returns. With none pending it first rests until
    // one comes, for at most `waitSeconds`.
    virtual void ProcessMessages(double waitSeconds) = 0;

    // GDI.
    [[nodiscard]] virtual bool BitBlt(DeviceContext* dest, int x, int y, int cx, int cy, DeviceContext* src,
                                      int xSrc, int ySrc, std::uint32_t rop) = 0;

    // MMSYSTEM.
    virtual unsigned waveOutGetNumDevs() = 0;
    [[nodiscard]] virtual bool sndPlaySound(std::string_view sound, unsigned flags) = 0;

    // System information, read from the running system.
    virtual std::uint32_t GetWinFlags() = 0;
    virtual std::uint32_t GetVersion() = 0;
    virtual unsigned GetFreeSystemResources(unsigned which) = 0; // percentage free
    virtual std::uint32_t GetFreeSpace(unsigned flags) = 0;      // bytes

    // Starts another program with an argument vector, never through a shell. "notepad.exe" is the desktop's
    // text viewer. Why not, when it cannot be started.
    virtual Status StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
    // Replaces a file's contents (creating it) so that a failed write leaves the old file whole. Only a
    // regular file is replaced, and a link is followed only when the user, root or the folder's owner made
    // it: the folder may be shared with another account. These two serve the event log: a settings file
    // (control.ini) is neither replaced nor called writable.
    virtual Status ReplaceFile(const std::string& path, std::string_view bytes) = 0;
    // Whether a file can be appended to (created, when it does not exist yet); why not, when not.
    virtual Status CanWriteFile(const std::string& path) = 0;

    // A BMP, DIB, ICO or WMF file decoded for a picture holder; why not, naming the file, when it cannot be.
    virtual Result<Picture> LoadPicture(const std::string& path) = 0;

    // Windows of the system, created when first loaded.
    [[nodiscard]] virtual std::unique_ptr<SaverWindow> CreateSaverWindow() = 0;

    // The clock, the log file, the process.
    virtual double TimeOfDay() = 0; // seconds since midnight, with fractions
    virtual LocalTime Now() = 0;
    // Appends to a file, creating it, by the rules of ReplaceFile; why not, when it cannot.
    virtual Status AppendToFile(const std::string& path, std::string_view bytes) = 0;
    virtual void ReportProblem(std::string_view message) = 0; // standard error
    [[noreturn]] virtual void EndProcess(int status) = 0;     // at once: no destructors, no close handlers

    // ReportProblem, unless this platform has reported a problem about `subject` so before: a file read at
    // every edge is reported once.
    void ReportProblemOnce(const std::string& subject, std::string_view message);

private:
    std::set<std::string> reportedOnce_;
};

// The platform that the Windows-named functions of platform/interface/WindowsApi.h reach: the one whose
// Installation is the innermost alive. Ends the process when there is none.
Platform& Current();

// Installs a platform for as long as this object lives, then puts back the one installed before. `main`
// holds one for the program's platform, each test one for its fake.
class Installation {
public:
    explicit Installation(Platform& platform);
    ~Installation();
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

private:
    Platform* previous_;
};

} // namespace platform
