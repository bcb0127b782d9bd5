// The platform on a Linux desktop, assembled from the folders of platform/: Qt for windows, xcb for drawing
// on the X server, SDL and SDL_mixer for sound, libcdio for CDs, D-Bus for the desktop's screen saver, POSIX
// for files and signals. `main` keeps it on its stack, with the application object it owns.
#pragma once

#include "platform/forms/HelpViewer.h"
#include "platform/interface/Platform.h"
#include "platform/interface/Result.h"
#include "platform/media/Audio.h"
#include "platform/pictures/PictureDecoder.h"
#include "platform/process/ScreenSaverInhibitor.h"
#include "platform/profile/ProfileFiles.h"
#include "platform/profile/ProfileReadCache.h"

#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <sys/types.h>

class QApplication;
class QSocketNotifier;
class QTimer;

namespace platform {

// What the toolkit is started for: the saver's animation wants few wake-ups per frame, the dialogs want the
// desktop's event loop for its file choosers.
enum class Toolkit { Animation, Dialogs };

class DesktopPlatform final : public Platform {
public:
    DesktopPlatform();
    ~DesktopPlatform() override;

    // Windows need the toolkit; a start that opens none never starts it. Fails, naming the display, when
    // no display can be opened.
    Status StartToolkit(int& argc, char** argv, Toolkit use);
    int RunMessageLoop();
    // From here on SIGTERM, SIGINT and SIGHUP are caught; once OnTerminate has named a handler it runs on
    // the user-interface thread, also for a signal that came before. A signal still not acted on after a
    // moment ends the process as if it had not been caught.
    void CatchTermination();
    void OnTerminate(std::function<void()> handler);
    // What a process that the signal has to end that way says first, on another thread than the user
    // interface's (it reads no setting); once the handler above has begun, it says nothing.
    void OnLateEnd(std::function<void()> words);
    // A library that ends the process itself (Qt's display plugin when the display's connection breaks: a
    // logout, a server that crashed) first runs `handler`, then the process ends at once with the
    // library's status: no exit handler and no destructor runs under the event loop, none touches the
    // dead connection. Named once, before the message loop runs.
    void OnForcedEnd(std::function<void()> handler);
    // The saver draws into another program's window instead of its own: `window`, or for 0 the one named
    // by $XSCREENSAVER_WINDOW, else the root window. The daemon that owns it keeps input, pointer and lock.
    // Fails, naming the window, when there is none to draw into. Needs the toolkit started.
    Status DrawInto(std::uint32_t window);

    int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                char* buffer, int size, std::string_view file) override;
    int WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                  std::string_view file) override;
    int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                             std::string_view file) override;
    int GetWindowsDirectory(char* buffer, int size) override;
    void BeginProfileWrites() override;
    int CommitProfileWrites() override;
    Status LastProfileWrite() override { return lastProfileWrite_; }
    void DiscardProfileWrites() override;
    bool ProfileHoldsUnicode(std::string_view file) override;
    bool SystemParametersInfo(unsigned action, unsigned param, void* pvParam, unsigned winIni) override;
    bool SetWindowPos(Window* window, int insertAfter, int x, int y, int cx, int cy, unsigned flags) override;
    int ShowCursor(bool show) override;
    void SetSysModalWindow(Window* window) override;
    int GetSystemMetrics(int index) override;
    SystemMenu* GetSystemMenu(Window* window, bool revert) override;
    bool RemoveMenu(SystemMenu* menu, unsigned position, unsigned flags) override;
    void MessageBeep() override;
    bool WinHelp(Window* owner, std::string_view file, unsigned command, unsigned long context,
                 std::string_view key) override;
    std::string ProgramDirectory() override;
    void ProcessMessages(double waitSeconds) override;
    bool BitBlt(DeviceContext* dest, int x, int y, int cx, int cy, DeviceContext* src, int xSrc, int ySrc,
                std::uint32_t rop) override;
    unsigned waveOutGetNumDevs() override;
    bool sndPlaySound(std::string_view sound, unsigned flags) override;
    std::uint32_t GetWinFlags() override;
    std::uint32_t GetVersion() override;
    unsigned GetFreeSystemResources(unsigned which) override;
    std::uint32_t GetFreeSpace(unsigned flags) override;
    Status StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    Status ReplaceFile(const std::string& path, std::string_view bytes) override;
    Status CanWriteFile(const std::string& path) override;
    Result<Picture> LoadPicture(const std::string& path) override;
    std::unique_ptr<SaverWindow> CreateSaverWindow() override;
    double TimeOfDay() override;
    LocalTime Now() override;
    Status AppendToFile(const std::string& path, std::string_view bytes) override;
    void ReportProblem(std::string_view message) override;
    [[noreturn]] void EndProcess(int status) override;

private:
    Status NotSettings(const std::string& path) const;
    static void EndAtOnce(int status, void* platform);
    // Whether the toolkit's connection to the X display has broken.
    bool DisplayBroken() const;
    // The saver window's tick begins (true) or has ended.
    void TickTold(bool begins);

    ProfileFiles profiles_;
    ProfileReadCache readCache_;
    std::string windowsDir_;                // kept between reads for its storage
    QSocketNotifier* watchHeard_ = nullptr; // the event loop's wait on the read cache's watch, once it runs
    bool tickRead_ = false;                 // the next read is the first of a tick
    Status lastProfileWrite_;
    ScreenSaverInhibitor inhibitor_;
    AudioSession audio_;
    HelpViewer help_;
    RecentPictures pictures_;
    std::unique_ptr<QApplication> app_;
    std::unique_ptr<QTimer> wake_;        // ends a rest in ProcessMessages
    xcb_connection_t* display_ = nullptr; // the toolkit's, when it runs on X
    std::function<void()> forcedEnd_;
    pid_t forcedEndPid_ = 0; // a child forked from here is not ended that way
    int cursorCount_ = 0;
    bool hosted_ = false;
    std::unique_ptr<SaverWindow> hostedToCreate_; // made by DrawInto, given out by CreateSaverWindow
    SaverWindow* hostedWindow_ = nullptr;
    // The saver's own full-screen window, which a system-modal window stays above.
    QPointer<QWidget> saverWidget_;
};

} // namespace platform
