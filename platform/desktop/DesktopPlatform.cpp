#include "platform/desktop/DesktopPlatform.h"

#include "platform/files/FileReplacement.h"
#include "platform/files/Files.h"
#include "platform/forms/QtWindow.h"
#include "platform/interface/BlitTarget.h"
#include "platform/interface/PictureHolder.h"
#include "platform/interface/WindowsApi.h"
#include "platform/media/Audio.h"
#include "platform/media/MciPlayer.h"
#include "platform/process/SystemInfo.h"
#include "platform/process/Termination.h"
#include "platform/screen/DisplayCheck.h"
#include "platform/screen/HostedSaverWindow.h"
#include "platform/screen/InvisibleCursor.h"
#include "platform/screen/QtSaverWindow.h"
#include "platform/screen/ScreenPlacement.h"
#include "platform/screen/ServerDrawing.h"
#include "platform/text/Cp1252.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Long enough for ExitSaver's steps, short enough for a launcher that waits a second or two.
constexpr std::chrono::milliseconds kTerminationGrace{600};

constexpr unsigned kSetScreenSaveActive = 17;

// `window`, else the daemon's window from its environment, else the root window of the display's screen.
std::uint32_t HostWindow(xcb_connection_t* connection, std::uint32_t window) {
    if (window) return window;
    const QByteArray named = qgetenv("XSCREENSAVER_WINDOW");
    if (!named.isEmpty()) return static_cast<std::uint32_t>(std::strtoul(named.constData(), nullptr, 0));
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    int screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1).toInt() : 0;
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; roots.rem > 1 && screen > 0; --screen) xcb_screen_next(&roots);
    return roots.data->root;
}
constexpr int kTopmost = -1;

// How long a replacement waits for another writer of the same file, as the profile routines do.
constexpr std::chrono::milliseconds kFileLockWait{5000};

// The Windows directory is made on first use.
Status MakeWindowsDirectoryFor(const std::string& path) {
    const std::string windows = WindowsDirectoryPath();
    return DirectoryOf(path) == windows ? MakeDirectories(windows) : Ok();
}

} // namespace

// Both may report from another thread: ReportProblem only writes a line to standard error.
DesktopPlatform::DesktopPlatform()
    : profiles_([this](std::string_view problem) { ReportProblem(problem); }),
      inhibitor_([this](std::string_view problem) { ReportProblem(problem); }) {}
DesktopPlatform::~DesktopPlatform() = default;

Status DesktopPlatform::StartToolkit(int& argc, char** argv, Toolkit use) {
    if (app_) return Ok();
    // Kept until the toolkit has connected.
    const Result<ReachableDisplay> display = ReachableDisplay::Find();
    if (!display) return Fail(display.reason());
    if (use == Toolkit::Animation) {
        // The load handler asks whether a sound can be heard: found out meanwhile, on another thread.
        StartAudioProbe();
        // Drawn on the X server, the saver's window has no frames to share with it; through the painter,
        // shared memory spares sending the pixels of a large picture over the socket. The GLib loop adds
        // wake-ups.
        if (!PainterPathAsked() && qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM"))
            qputenv("QT_XCB_NO_MITSHM", "1");
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
    }
    {
        const ToolkitConnection connecting(display.value());
        app_ = std::make_unique<QApplication>(argc, argv);
    }
    QApplication::setApplicationName(QStringLiteral("vemosss"));
    display_ = X11Connection();
    return Ok();
}

int DesktopPlatform::RunMessageLoop() {
    // Again, ahead of what the libraries registered while the windows loaded.
    if (forcedEnd_) ::on_exit(&DesktopPlatform::EndAtOnce, this);
    return app_ ? QApplication::exec() : 0;
}

void DesktopPlatform::CatchTermination() {
    platform::CatchTermination();
    IgnoreBrokenPipes();
    EndLateAfterTermination(kTerminationGrace);
}

void DesktopPlatform::OnTerminate(std::function<void()> handler) {
    CatchTermination();
    if (TerminationFd() < 0) return;
    auto* notifier = new QSocketNotifier(TerminationFd(), QSocketNotifier::Read, app_.get());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [handler = std::move(handler)] {
        // After the late end has claimed the ending it ends the program within moments.
        if (TakeTermination() && ClaimEnding()) handler();
    });
}

void DesktopPlatform::OnLateEnd(std::function<void()> words) {
    SetLastWords(std::move(words));
}

void DesktopPlatform::OnForcedEnd(std::function<void()> handler) {
    forcedEnd_ = std::move(handler);
    forcedEndPid_ = ::getpid();
    // Exit handlers run last registered first: this one runs before those of the toolkit and the
    // libraries started so far, and ends the process.
    ::on_exit(&DesktopPlatform::EndAtOnce, this);
}

void DesktopPlatform::EndAtOnce(int status, void* platform) {
    auto& self = *static_cast<DesktopPlatform*>(platform);
    if (::getpid() != self.forcedEndPid_) return;
    if (self.forcedEnd_) self.forcedEnd_();
    self.EndProcess(status);
}

bool DesktopPlatform::DisplayBroken() const {
    return display_ && xcb_connection_has_error(display_);
}

int DesktopPlatform::GetPrivateProfileString(std::string_view section, std::string_view key,
                                             std::string_view def, char* buffer, int size,
                                             std::string_view file) {
    if (!buffer || size <= 0) return 0;
    const bool tick = std::exchange(tickRead_, false);
    if (!tick) AssignWindowsDirectoryPath(windowsDir_);
    if (const std::string* kept = readCache_.Find(windowsDir_, section, key, def, size, file, tick)) {
        std::memcpy(buffer, kept->data(), kept->size());
        buffer[kept->size()] = '\0';
        return static_cast<int>(kept->size());
    }
    const int n = profiles_.GetPrivateProfileString(section, key, def, buffer, size, file);
    // The watch of the Windows directory does not hear of changes to the file that a link there names.
    if (!profiles_.ReadThroughLink(file))
        readCache_.Keep(section, key, def, size, file, std::string_view(buffer, static_cast<std::size_t>(n)));
    return n;
}

int DesktopPlatform::WritePrivateProfileString(std::string_view section, std::string_view key,
                                               std::string_view value, std::string_view file) {
    readCache_.Forget();
    Status written = profiles_.WritePrivateProfileString(section, key, value, file);
    if (!written) ReportProblem("settings not written: " + written.reason());
    lastProfileWrite_ = written;
    return written ? 1 : 0;
}

void DesktopPlatform::BeginProfileWrites() {
    profiles_.BeginWrites();
}

int DesktopPlatform::CommitProfileWrites() {
    readCache_.Forget();
    Status written = profiles_.CommitWrites();
    if (!written) ReportProblem("settings not written: " + written.reason());
    lastProfileWrite_ = written;
    return written ? 1 : 0;
}

void DesktopPlatform::DiscardProfileWrites() {
    profiles_.DiscardWrites();
}

bool DesktopPlatform::ProfileHoldsUnicode(std::string_view file) {
    return profiles_.HoldsUnicode(file);
}

int DesktopPlatform::GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                                          std::string_view file) {
    return profiles_.GetPrivateProfileInt(section, key, def, file);
}

int DesktopPlatform::GetWindowsDirectory(char* buffer, int size) {
    std::string dir = WindowsDirectoryPath();
    int n = static_cast<int>(dir.size());
    if (!buffer || size <= n) return n + 1; // too small: the size it needs, as Windows answers
    std::memcpy(buffer, dir.data(), dir.size());
    buffer[n] = '\0';
    return n;
}

bool DesktopPlatform::SystemParametersInfo(unsigned action, unsigned param, void*, unsigned) {
    if (action != kSetScreenSaveActive) return false;
    if (!app_) return false;
    if (hosted_) return true; // the daemon that started it owns the desktop's saver
    inhibitor_.SetDesktopSaverActive(param != 0);
    return true;
}

bool DesktopPlatform::SetWindowPos(Window* window, int insertAfter, int x, int y, int cx, int cy,
                                   unsigned flags) {
    if (!window) return false;
    constexpr unsigned kNoMove = 2;
    if (!(flags & kNoMove)) window->MoveTo(x, y);
    (void)cx, (void)cy;
    if (insertAfter == kTopmost) window->MakeTopmost();
    return true;
}

int DesktopPlatform::ShowCursor(bool show) {
    // Windows keeps a display count: the cursor shows while it is 0 or more.
    bool wasShown = cursorCount_ >= 0;
    cursorCount_ += show ? 1 : -1;
    bool shown = cursorCount_ >= 0;
    // Inside another program's window the pointer is that program's.
    if (app_ && !hosted_ && wasShown != shown) {
        if (shown)
            QApplication::restoreOverrideCursor();
        else
            QApplication::setOverrideCursor(InvisibleCursor());
    }
    return cursorCount_;
}

void DesktopPlatform::SetSysModalWindow(Window* window) {
    auto* qt = dynamic_cast<QtWindow*>(window);
    if (!qt) return;
    // Above the saver's window that has the keyboard: a compositor puts a new window on the output in
    // focus, and shows it over a full-screen one only if it belongs to that one.
    auto* saver = dynamic_cast<QtSaverWindow*>(saverWidget_.data());
    QWidget* above = saver ? saver->WindowWithFocus() : nullptr;
    qt->MakeSystemModal(above, !above || WindowManagerRuns(*above));
}

int DesktopPlatform::GetSystemMetrics(int index) {
    if (hostedWindow_) {
        if (index == 0) return hostedWindow_->OuterWidth();
        if (index == 1) return hostedWindow_->OuterHeight();
        return 0;
    }
    QScreen* screen = app_ ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen) return 0;
    QSize size = screen->geometry().size() * screen->devicePixelRatio();
    if (index == 0) return size.width();
    if (index == 1) return size.height();
    return 0;
}

SystemMenu* DesktopPlatform::GetSystemMenu(Window* window, bool revert) {
    if (!window) return nullptr;
    if (revert) window->Menu() = SystemMenu();
    return &window->Menu();
}

bool DesktopPlatform::RemoveMenu(SystemMenu* menu, unsigned position, unsigned flags) {
    if (!menu || !(flags & win::MF_BYPOSITION)) return false;
    return menu->RemoveByPosition(position);
}

void DesktopPlatform::MessageBeep() {
    if (app_) QApplication::beep();
}

bool DesktopPlatform::WinHelp(Window*, std::string_view file, unsigned command, unsigned long context,
                              std::string_view key) {
    return help_.Show(std::string(file), command, context, std::string(key));
}

std::string DesktopPlatform::ProgramDirectory() {
    return app_ ? QCoreApplication::applicationDirPath().toStdString() : std::string(".");
}

void DesktopPlatform::ProcessMessages(double waitSeconds) {
    if (!app_) return;
    // What is pending first: a timer that fires while the X server's events wait in the queue (the caller
    // may be that timer's handler) has already taken the wake-up that would have ended the rest below.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!(waitSeconds > 0)) return;
    // Then the event loop sleeps until a message, a timer or a signal comes: no polling while nothing
    // happens.
    if (!wake_) {
        wake_ = std::make_unique<QTimer>();
        wake_->setSingleShot(true);
        wake_->setTimerType(Qt::PreciseTimer);
    }
    constexpr double kLongest = 24.0 * 60 * 60;
    wake_->start(static_cast<int>(std::ceil(std::min(waitSeconds, kLongest) * 1000)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_->stop();
}

bool DesktopPlatform::BitBlt(DeviceContext* dest, int x, int y, int cx, int cy, DeviceContext* src, int xSrc,
                             int ySrc, std::uint32_t) {
    BlitTarget* target = dest ? dest->Target() : nullptr;
    PictureHolder* holder = HolderOf(src);
    if (!target || !holder) return false;
    target->Blit(x, y, cx, cy, *holder, xSrc, ySrc);
    return true;
}

unsigned DesktopPlatform::waveOutGetNumDevs() {
    return AudioOutputDevices();
}

bool DesktopPlatform::sndPlaySound(std::string_view sound, unsigned flags) {
    constexpr unsigned kNoDefault = 2;
    // The sound blocks this thread: what changed on screen before it is painted first.
    if (app_) QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    // A display that has gone ends the program: not after the sound.
    return PlaySoundSync(FindSoundFile(sound), !(flags & kNoDefault), [this] { return DisplayBroken(); });
}

std::uint32_t DesktopPlatform::GetWinFlags() {
    return ReadSystemInfo().winFlags;
}
std::uint32_t DesktopPlatform::GetVersion() {
    return ReadSystemInfo().version;
}
unsigned DesktopPlatform::GetFreeSystemResources(unsigned which) {
    return ReadSystemInfo().FreeResources(which);
}
std::uint32_t DesktopPlatform::GetFreeSpace(unsigned) {
    return ReadSystemInfo().freeBytes;
}

Status DesktopPlatform::StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    return platform::StartProgram(program, arguments);
}

// The log's files are never a settings file: clearing the log would take every setting and the password
// with it.
Status DesktopPlatform::NotSettings(const std::string& path) const {
    if (profiles_.Holds(path)) return Fail(path + ": the file that holds the settings");
    return Ok();
}

Status DesktopPlatform::ReplaceFile(const std::string& path, std::string_view bytes) {
    if (Status other = NotSettings(path); !other) return other;
    if (Status made = MakeWindowsDirectoryFor(path); !made) return made;
    return platform::ReplaceFile(path, bytes, kFileLockWait);
}

Status DesktopPlatform::CanWriteFile(const std::string& path) {
    if (Status other = NotSettings(path); !other) return other;
    return CheckAppendable(path);
}

Result<Picture> DesktopPlatform::LoadPicture(const std::string& path) {
    // A bare name is found as Windows finds one that a saver opens: in the current folder, then in the
    // Windows directory (a hand-written "Pattern File=TILE.BMP" beside control.ini).
    return pictures_.Load(FindBareName(path, {".", WindowsDirectoryPath()}));
}

Status DesktopPlatform::DrawInto(std::uint32_t window) {
    xcb_connection_t* connection = X11Connection();
    Result<std::unique_ptr<HostedSaverWindow>> hosted = HostedSaverWindow::Create(
        connection, connection ? HostWindow(connection, window) : 0, std::make_unique<MciPlayer>());
    if (!hosted) return Fail(hosted.reason());
    hosted_ = true;
    hosted.value()->OnTick([this](bool begins) { TickTold(begins); });
    hostedWindow_ = hosted.value().get();
    hostedToCreate_ = std::move(hosted).value();
    return Ok();
}

std::unique_ptr<SaverWindow> DesktopPlatform::CreateSaverWindow() {
    if (hosted_) return std::move(hostedToCreate_);
    auto saver = std::make_unique<QtSaverWindow>(std::make_unique<MciPlayer>());
    saver->OnTick([this](bool begins) { TickTold(begins); });
    saverWidget_ = saver.get();
    return saver;
}

// The saver reads "Method" first at each tick, so that a change takes effect at the next one. Once the event
// loop waits on the read cache's watch, that read asks neither the watch nor the environment again: the
// loop has just heard the watch, before the timer, and nothing sets a variable of the environment once the
// program runs. A read per tick of a descriptor with nothing to say was most of the cost of a tick's read.
void DesktopPlatform::TickTold(bool begins) {
    tickRead_ = begins && watchHeard_;
    if (watchHeard_ || !app_ || readCache_.Descriptor() < 0) return;
    watchHeard_ = new QSocketNotifier(readCache_.Descriptor(), QSocketNotifier::Read, app_.get());
    QObject::connect(watchHeard_, &QSocketNotifier::activated, watchHeard_, [this] { readCache_.Heard(); });
}

double DesktopPlatform::TimeOfDay() {
    timeval tv{};
    ::gettimeofday(&tv, nullptr);
    std::time_t seconds = tv.tv_sec;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

LocalTime DesktopPlatform::Now() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                     local.tm_hour,        local.tm_min,     local.tm_sec};
}

Status DesktopPlatform::AppendToFile(const std::string& path, std::string_view bytes) {
    if (Status made = MakeWindowsDirectoryFor(path); !made) return made;
    return platform::AppendToFile(path, bytes);
}

void DesktopPlatform::ReportProblem(std::string_view message) {
    // The message names files as control.ini spells them.
    const std::string shown = Utf8ForDisplay(message);
    std::fprintf(stderr, "vemosss: %.*s\n", static_cast<int>(shown.size()), shown.data());
}

void DesktopPlatform::EndProcess(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace platform
