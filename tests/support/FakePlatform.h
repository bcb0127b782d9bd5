// A recording stand-in for the platform: in-memory profile files, a settable clock and screen, and a log
// of every call that has a visible effect, in order.
#pragma once

#include "platform/interface/Platform.h"
#include "platform/interface/SaverWindow.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace fake {

// What EndProcess throws, so a test can see that the process would have ended.
struct ProcessEnded : std::runtime_error {
    explicit ProcessEnded(int status) : std::runtime_error("process ended"), status(status) {}
    int status;
};

class Platform;

class MusicPlayer final : public platform::MMControl {
public:
    explicit MusicPlayer(Platform& sys) : sys_(sys) {}
    void SetCommand(std::string_view command) override;
    void SetDeviceType(std::string_view type) override;
    void SetFileName(std::string_view name) override;
    void SetNotify(bool notify) override;
    int Tracks() const override { return tracks; }
    int Mode() const override { return mode; }
    int Error() const override { return error; }
    void OnDone(std::function<void()> handler) override { done = std::move(handler); }

    int tracks = 0;
    int mode = platform::kModeNotOpen;
    int error = 0;
    std::vector<std::string> failing; // commands that fail
    std::function<void()> done;

private:
    Platform& sys_;
};

class KeyLock final : public platform::SystemKeyLock {
public:
    explicit KeyLock(Platform& sys) : sys_(sys) {}
    void SetSwitch(bool released) override;
    bool Switch() const override { return released_; }

private:
    Platform& sys_;
    bool released_ = false;
};

class SaverWindow final : public platform::SaverWindow {
public:
    explicit SaverWindow(Platform& sys);
    void SetEvents(platform::SaverEvents e) override { events = std::move(e); }
    void ShowMaximized() override;
    void SetBackColor(std::uint32_t rgb) override;
    int OuterWidth() const override { return width; }
    int OuterHeight() const override { return height; }
    platform::PictureHolder& MainPicture() override { return main; }
    platform::PictureHolder& SecondPicture() override { return second; }
    platform::PictureHolder& SparePicture() override { return spare; }
    platform::PictureHolder& PatternPicture() override { return pattern; }
    platform::MMControl& MusicPlayer() override { return music; }
    platform::SystemKeyLock& KeyLock() override { return lock; }
    void MakeTopmost() override;
    void SetEnabled(bool e) override;
    bool Enabled() const override { return enabled; }
    int FrameLeft() const override { return left; }
    int FrameTop() const override { return top; }
    int FrameWidth() const override { return width; }
    int FrameHeight() const override { return height; }
    void MoveTo(int l, int t) override;
    bool IsNormalState() const override { return normal; }

    platform::SaverEvents events;
    platform::PictureHolder main{100, 125}, second{100, 125}, spare{100, 125}, pattern{32, 32};
    fake::MusicPlayer music;
    fake::KeyLock lock;
    std::uint32_t backColor = 0;
    bool enabled = true, normal = true, topmost = false;
    int left = 0, top = 0, width = 0, height = 0;

private:
    Platform& sys_;
};

class Platform final : public platform::Platform {
public:
    Platform();
    ~Platform() override;

    int GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                char* buffer, int size, std::string_view file) override;
    int WritePrivateProfileString(std::string_view section, std::string_view key, std::string_view value,
                                  std::string_view file) override;
    int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                             std::string_view file) override;
    void BeginProfileWrites() override;
    int CommitProfileWrites() override;
    platform::Status LastProfileWrite() override {
        if (writeProblem.empty()) return platform::Ok();
        return platform::Fail(writeProblem);
    }
    void DiscardProfileWrites() override;
    bool ProfileHoldsUnicode(std::string_view) override { return unicodeProfiles; }
    int GetWindowsDirectory(char* buffer, int size) override;
    bool SystemParametersInfo(unsigned action, unsigned param, void* pvParam, unsigned winIni) override;
    bool SetWindowPos(platform::Window* window, int insertAfter, int x, int y, int cx, int cy,
                      unsigned flags) override;
    int ShowCursor(bool show) override;
    void SetSysModalWindow(platform::Window* window) override;
    int GetSystemMetrics(int index) override;
    platform::SystemMenu* GetSystemMenu(platform::Window* window, bool revert) override;
    bool RemoveMenu(platform::SystemMenu* menu, unsigned position, unsigned flags) override;
    void MessageBeep() override;
    bool WinHelp(platform::Window* owner, std::string_view file, unsigned command, unsigned long context,
                 std::string_view key) override;
    std::string ProgramDirectory() override { return programDir; }
    void ProcessMessages(double waitSeconds) override;
    bool BitBlt(platform::DeviceContext* dest, int x, int y, int cx, int cy, platform::DeviceContext* src,
                int xSrc, int ySrc, std::uint32_t rop) override;
    unsigned waveOutGetNumDevs() override;
    bool sndPlaySound(std::string_view sound, unsigned flags) override;
    std::uint32_t GetWinFlags() override { return winFlags; }
    std::uint32_t GetVersion() override { return version; }
    unsigned GetFreeSystemResources(unsigned which) override { return which < 3 ? resources[which] : 0; }
    std::uint32_t GetFreeSpace(unsigned) override { return freeBytes; }
    platform::Status StartProgram(const std::string& program,
                                  const std::vector<std::string>& arguments) override;
    platform::Status ReplaceFile(const std::string& path, std::string_view bytes) override;
    platform::Status CanWriteFile(const std::string& path) override;
    platform::Result<platform::Picture> LoadPicture(const std::string& path) override;
    std::unique_ptr<platform::SaverWindow> CreateSaverWindow() override;
    double TimeOfDay() override;
    platform::LocalTime Now() override { return now; }
    platform::Status AppendToFile(const std::string& path, std::string_view bytes) override;
    void ReportProblem(std::string_view message) override;
    [[noreturn]] void EndProcess(int status) override;

    // The section "Screen Saver.Vemo's" of control.ini.
    void SetSetting(const std::string& key, const std::string& value);
    std::string Setting(const std::string& key);
    void Record(std::string call) { calls.push_back(std::move(call)); }
    // The calls recorded so far that start with one of `prefixes`.
    std::vector<std::string> CallsStartingWith(std::initializer_list<std::string> prefixes) const;

    std::map<std::string, std::string> files;    // profile files by lower-case name
    std::map<std::string, std::string> appended; // files written by AppendToFile
    std::vector<std::string> calls;
    std::vector<std::string> problems;
    std::string windowsDir = "/fake/windows";
    std::string programDir = "/fake/programs";
    int screenWidth = 640, screenHeight = 480;
    int cursorCount = 0;
    unsigned waveDevices = 1;
    double timeOfDay = 1000.0;
    double secondsPerMessagePass = 0.0; // the clock advances this much at every ProcessMessages
    int messagePasses = 0;
    std::vector<double> messageWaits; // the longest rest each pass was allowed
    platform::LocalTime now{2026, 3, 7, 9, 5, 2};
    bool failAppend = false;
    bool failStart = false;
    std::vector<std::string> unwritable; // paths that cannot be written
    std::uint32_t winFlags = 0x0008 | 0x0020 | 0x0400;
    std::uint32_t version = 0x06160A03;
    unsigned resources[3] = {70, 80, 90};
    std::uint32_t freeBytes = 12345678;
    std::vector<std::vector<std::string>> started; // program and arguments of each start
    bool failWrites = false;  // every write fails, or a batch's commit does, changing nothing
    std::string writeProblem; // why the last write or commit failed
    int batchDepth = 0;
    bool batchFailed = false;     // a write of the open batch was refused, or an inner batch discarded
    bool unicodeProfiles = false; // the profile files hold Unicode text, as UTF-8
    std::map<std::string, std::string> staged; // the profile files as an open batch has written them
    std::function<void()> onMessagePass;
    std::function<void(std::string_view, unsigned)> onSound;
    SaverWindow* lastSaverWindow = nullptr;
};

// Installs a fresh fake for the lifetime of a test, then puts back the platform that was there before.
class Installed {
public:
    Platform sys;

private:
    platform::Installation installation_{sys};
};

} // namespace fake
