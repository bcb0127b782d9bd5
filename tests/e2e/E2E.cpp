/*
 * Starts the programs an end-to-end test needs (an X server, the saver, small X tools), then waits
 * for what they show, log or exit with. Children are started by Spawn and collected by WaitPid;
 * XServer and Process each hold one child and end it when destroyed, while Run waits for a command
 * and returns its output. Saver builds on these with one display and one folder of its own, and
 * its waits are WaitUntil loops around screenshots, xdotool answers or the log. The X server comes
 * first, and settings and extraEnv must be in place before Start, which takes the environment at
 * that moment.
 */
#include "tests/e2e/E2E.h"

#include "tests/e2e/XQuery.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace e2e {
namespace {

// Builds a child's environment in layers, a later one winning: this process's own variables, the
// removals and the bus address below, then the caller's. The map keeps one entry for a name set
// twice.
std::vector<std::string> Environment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        // Only the first '=' parts name from value, so a value may hold more of them. An entry
        // without any is dropped.
        if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    env.erase("QT_QPA_PLATFORM"); // the program must use the X server
    env.erase("WAYLAND_DISPLAY");
    // No session bus, and none started for the program: without an address the bus library forks a
    // launcher from a multithreaded process, whose child can hang in the sanitizers' allocator, and the
    // program with it, waiting for the bus.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/vemosss-tests/no-session-bus";
    // Last, so that a test can replace even the bus address set above, as one with a private bus
    // does.
    for (const auto& [k, v] : extra) env[k] = v;
    std::vector<std::string> out;
    for (const auto& [k, v] : env) out.push_back(k + "=" + v);
    return out;
}

// Starts a program and returns its pid, or -1 if it could not be started. A negative outFd or
// errFd leaves that stream as this process has it; the descriptors stay the caller's to close, and
// the pid the caller's to wait for.
int Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int outFd,
          int errFd) {
    std::vector<std::string> envStrings = Environment(env);
    std::vector<char*> args, envp;
    // The pointers lead into argv and envStrings, so both must stay alive and unchanged until
    // posix_spawnp returns. Each list ends with a null pointer, which is how the system finds its
    // end.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const auto& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input is empty, so a child that reads it gets the end of the file at once instead of waiting
    // on a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    // The program starts with the signals that end it acting the system's way, as from a desktop's
    // launcher, whatever this process does with them (a test run under nohup ignores SIGHUP).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t byDefault;
    sigemptyset(&byDefault);
    for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM}) sigaddset(&byDefault, sig);
    posix_spawnattr_setsigdefault(&attributes, &byDefault);
    // Without this flag the set of signals given above is ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // A name without a slash is looked up on PATH. Failure is the returned error number, not -1,
    // hence the test against 0.
    int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return rc == 0 ? pid : -1;
}

// Polls for a child's end. Gives its exit status, or 128 plus the signal's number if a signal
// ended it (SIGKILL, 9, reads as 137); nothing if it still runs at the deadline; -1 if waitpid
// fails, as for a pid already collected. A child can be collected once only, so callers must keep
// the result.
std::optional<int> WaitPid(int pid, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        // Checked after the look at the child, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(10ms);
    }
}

} // namespace

// Lets Xvfb choose a free display itself and reads the number from a pipe, so that several servers
// can run side by side. If the pipe, the start or the answer fails, display_ is left as it was.
XServer::XServer(const std::string& screen, const std::vector<std::string>& extra) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> argv = {
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-noreset", "-nolisten", "tcp"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    int devnull = open("/dev/null", O_WRONLY);
    pid_ = Spawn(argv, {}, devnull, devnull);
    close(devnull);
    // The server must hold the only write end: if it dies before answering, the read below then
    // meets the end of the pipe at once instead of waiting out the 15 seconds.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number comes as digits and a newline: "99" and a newline gives ":99". The 15 seconds
    // apply to each byte, and the newline shows that the number is whole.
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number.push_back(c);
    }
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
}

// Connects at the first screenshot and keeps that connection for later ones, until Kill or the
// destructor drops it.
const ScreenReader& XServer::Screen() const {
    if (!screen_) screen_ = std::make_unique<ScreenReader>(display_);
    return *screen_;
}

// Takes the server away without warning, as a crash would. SIGKILL leaves it no chance to say
// goodbye to its clients.
void XServer::Kill() {
    if (pid_ <= 0) return;
    // This process's own connection goes first, so that it is not among those the server's death
    // cuts off.
    screen_.reset();
    kill(pid_, SIGKILL);
    WaitPid(pid_, 5s);
    // A second Kill and the destructor now do nothing; the number may belong to another process by
    // then.
    pid_ = -1;
}

// Asks the server to end and gives it 5 seconds before killing it. The second wait collects it, so
// that no zombie stays.
XServer::~XServer() {
    screen_.reset(); // while the server can still hear it close
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        if (!WaitPid(pid_, 5s)) {
            kill(pid_, SIGKILL);
            WaitPid(pid_, 5s);
        }
    }
}

// The program's errors go to a temporary file rather than a pipe: it can write any amount without
// blocking, and Stderr() can read it while the program runs.
Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                 ErrorOutput errors) {
    char name[] = "/tmp/vemosss-e2e-stderr-XXXXXX";
    int fd = mkstemp(name);
    errFile_ = name;
    if (errors == ErrorOutput::PipeNobodyReads) {
        int fds[2] = {-1, -1};
        if (pipe2(fds, O_CLOEXEC) == 0) {
            // With the read end closed before the program starts, each write to its error output
            // fails with a broken pipe. The temporary file then stays empty, and so does Stderr().
            close(fds[0]);
            close(fd);
            fd = fds[1];
        }
    }
    pid_ = Spawn(argv, env, -1, fd);
    // The child has its own copy. With a pipe, this leaves the child as the only holder of the
    // write end.
    close(fd);
}

Process::~Process() {
    if (Running()) {
        kill(pid_, SIGKILL);
        Wait(5s);
    }
    unlink(errFile_.c_str());
}

// The status is kept once known, because the system gives it only once; later calls return it at
// once, whatever the timeout. A program that never started gives nothing, without waiting.
std::optional<int> Process::Wait(std::chrono::milliseconds timeout) {
    if (!status_ && pid_ > 0) {
        auto r = WaitPid(pid_, timeout);
        if (r) status_ = r;
    }
    return status_;
}

// A look at the child may also collect it; the status then waits in status_ for the next Wait.
bool Process::Running() {
    return pid_ > 0 && !Wait(0ms);
}

void Process::Signal(int sig) {
    // A child not yet collected keeps its pid, so after this check the signal cannot reach a
    // stranger that was given the same number.
    if (Running()) kill(pid_, sig);
}

// Opens the file anew each time and reads from its start. The program's own descriptor has its own
// position, so reading while it writes does not disturb it.
std::string Process::Stderr() const {
    FILE* f = fopen(errFile_.c_str(), "rb");
    if (!f) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    fclose(f);
    return out;
}

// Runs a command to its end and returns its status and standard output; its error output goes
// wherever this process's goes. A command that outlasts the timeout is killed, with status -1 and
// whatever it had written by then.
Result Run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
           std::chrono::milliseconds timeout) {
    // A file, not a pipe: nobody reads while the command runs, and a full pipe would block it.
    char name[] = "/tmp/vemosss-e2e-out-XXXXXX";
    int fd = mkstemp(name);
    int pid = Spawn(argv, env, fd, -1);
    Result result;
    if (pid > 0) {
        auto status = WaitPid(pid, timeout);
        if (!status) {
            kill(pid, SIGKILL);
            WaitPid(pid, 5s);
        }
        result.status = status.value_or(-1);
    }
    // The child wrote through a copy of this descriptor, which shares its position, so it now
    // stands at the end of the output.
    lseek(fd, 0, SEEK_SET);
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    close(fd);
    unlink(name);
    return result;
}

// Looks at least once, even with a limit of 0, and looks before it checks the time. The limit is
// not a hard bound: a slow condition is let finish, and a pause may run past the deadline.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit,
               std::chrono::milliseconds every) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(every);
    }
}

// Puts each keysym on a keycode that has none, so that no existing key changes its meaning. All or
// nothing at the count: with too few free keycodes it returns false before changing any.
bool MapOnSpareKeys(const std::string& display, const std::vector<std::string>& keysyms) {
    const std::map<std::string, std::string> env = {{"DISPLAY", display}};
    Result table = Run({"xmodmap", "-pke"}, env);
    if (table.status != 0) return false;
    // "keycode  93 =" holds nothing.
    std::istringstream lines(table.output);
    std::vector<std::string> spare;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keycode, code, equals, symbol;
        // "keycode  93 =" gives three words and no fourth, so 93 is spare; "keycode  38 = a A"
        // yields a fourth and is passed over.
        if (words >> keycode >> code >> equals && keycode == "keycode" && equals == "=" && !(words >> symbol))
            spare.push_back(code);
    }
    if (spare.size() < keysyms.size()) return false;
    std::vector<std::string> command = {"xmodmap"};
    // The pairs go into one command: with 93 and 97 spare, the first keysym lands on 93 and the
    // second on 97.
    for (std::size_t i = 0; i < keysyms.size(); ++i)
        command.insert(command.end(), {"-e", "keycode " + spare[i] + " = " + keysyms[i]});
    return Run(command, env).status == 0;
}

// Tells whether a program can be started by name. Empty entries in PATH are skipped, and an unset
// PATH gives false.
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        // After the last folder, end is the length of the list, so start passes it and the loop
        // ends.
        start = end + 1;
    }
    return false;
}

Saver::Saver(const XServer& x) : x_(x) {}

Saver::~Saver() = default;

// Home, settings and runtime folders all lie in the test's own folder, so that the user's are
// neither read nor changed. extraEnv goes over these: a test that needs the sound on file replaces
// the "dummy" driver with "disk".
std::map<std::string, std::string> Saver::Env() const {
    std::map<std::string, std::string> env = {{"DISPLAY", x_.Display()},
                                              {"VEMOSSS_WINDIR", dir.path()},
                                              {"HOME", dir.path()},
                                              {"XDG_CONFIG_HOME", dir.path() + "/config"},
                                              {"XDG_RUNTIME_DIR", dir.path()},
                                              {"SDL_AUDIODRIVER", "dummy"}};
    for (const auto& [k, v] : extraEnv) env[k] = v;
    return env;
}

// The caller owns the program: letting go of the returned Process kills it if it still runs.
// Changes to extraEnv after this do not reach it.
std::unique_ptr<Process> Saver::Start(const std::vector<std::string>& arguments, ErrorOutput errors) const {
    std::vector<std::string> argv = {binary};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<Process>(argv, Env(), errors);
}

// Opens the dialog and brings the pointer into it, then waits until it has the keyboard, so that
// keys sent next go to it. A failure is recorded but the process is returned all the same.
std::unique_ptr<Process> Saver::StartSettings() const {
    auto p = Start({"/c"});
    auto window = WaitForWindow();
    EXPECT_TRUE(window) << p->Stderr();
    if (window) {
        // The pointer is placed from the window's corner, so the window must have stopped moving:
        // a corner at 100,50 puts it at 400,55.
        std::vector<int> g = WaitForSettledGeometry(*window);
        Xdotool({"mousemove", std::to_string(g[0] + 300), std::to_string(g[1] + 5)});
        EXPECT_TRUE(WaitForFocus(x_.Display(), *window)) << "the dialog takes the keyboard";
    }
    return p;
}

Result Saver::Xdotool(const std::vector<std::string>& arguments) const {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return Run(argv, {{"DISPLAY", x_.Display()}});
}

std::string Saver::Property(const std::string& window, const std::string& property) const {
    return Run({"xprop", "-id", window, property}, {{"DISPLAY", x_.Display()}}).output;
}

// xdotool prints one window id a line; the first is taken. No visible window of that class gives
// nothing.
std::optional<std::string> Saver::FindWindow() const {
    Result r = Xdotool({"search", "--onlyvisible", "--class", "vemosss"});
    if (r.status != 0 || r.output.empty()) return std::nullopt;
    return r.output.substr(0, r.output.find('\n'));
}

std::optional<std::string> Saver::WaitForWindow(std::chrono::milliseconds timeout) const {
    std::optional<std::string> window;
    WaitUntil([&] { return (window = FindWindow()).has_value(); }, timeout);
    return window;
}

// The pattern is a regular expression that may match any part of the title, so "Vemo" finds a
// longer title too.
std::optional<std::string> Saver::FindWindowNamed(const std::string& pattern) const {
    Result r = Xdotool({"search", "--onlyvisible", "--name", pattern});
    if (r.status != 0 || r.output.empty()) return std::nullopt;
    return r.output.substr(0, r.output.find('\n'));
}

std::optional<std::string> Saver::WaitForWindowNamed(const std::string& pattern,
                                                     std::chrono::milliseconds timeout) const {
    std::optional<std::string> window;
    WaitUntil([&] { return (window = FindWindowNamed(pattern)).has_value(); }, timeout);
    return window;
}

// True once a red close to (255, 40, 40) shows anywhere, or once the screen has stayed the same
// for a full second. Each change starts the second again.
bool Saver::WaitForTheSecondPicturesWait(std::chrono::milliseconds timeout) const {
    QImage last = Screenshot();
    auto since = std::chrono::steady_clock::now();
    return WaitUntil(
        [&] {
            QImage screen = Screenshot();
            // Within 40 a channel: red of at least 215, green and blue of at most 80.
            if (CountNear(screen, screen.rect(), qRgb(255, 40, 40), 40) > 0) return true;
            if (screen != last) {
                last = std::move(screen);
                since = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - since >= 1s;
        },
        timeout, 0ms);
}

// The comparison is exact, and an image without pixels is not of one colour: it has no first pixel
// to compare with.
bool OneColour(const QImage& screen) {
    if (screen.isNull()) return false;
    const QRgb first = screen.pixel(0, 0);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x)
            if (screen.pixel(x, y) != first) return false;
    return true;
}

// Waits in three steps, for a window, for a picture on the screen and for the program to have
// handled its events. Says on the error output which step failed, and returns the window that is
// shown at the end.
std::optional<std::string> Saver::WaitForFace(std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The steps share one deadline: if the window takes 2 of 10 seconds, 8 are left for the rest.
    // Never below 0, with which WaitUntil still looks once.
    const auto left = [&] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now()),
                        0ms);
    };
    auto window = WaitForWindow(timeout);
    if (!window) {
        std::cerr << "WaitForFace: no window of the program showed\n";
        return std::nullopt;
    }
    // The picture starts at a random row of the whole screen's height, and random steps of one pixel may
    // keep it below the bottom edge for long: then the plain background alone fills the screen.
    const bool shown = WaitUntil(
        [&] {
            const QImage screen = Screenshot();
            return !NeonBounds(screen).isEmpty() || OneColour(screen);
        },
        left());
    if (!shown) {
        std::cerr << "WaitForFace: neither the face nor a screen of the background alone showed\n";
        return std::nullopt;
    }
    // The face may show before the window is made anew as topmost, which takes the keyboard once shown:
    // the program has done all that once it has handled what came before.
    if (!WaitForEventsHandled(left())) {
        std::cerr << "WaitForFace: the program did not handle the events sent to it\n";
        return std::nullopt;
    }
    // Looked up again, since the window found first may have been replaced meanwhile and its id be
    // stale.
    return FindWindow();
}

bool Saver::WaitForEventsHandled(std::chrono::milliseconds timeout) const {
    // A ping to a window that has just gone fails at once, and one to a window that the toolkit is replacing
    // gets no answer: ask again, a while later, with the window shown then.
    return WaitUntil(
        [&] {
            const auto window = FindWindow();
            // One ping waits at most 2 seconds, so an answer that never comes does not use up a
            // longer timeout. The last ping may run past the timeout by as much.
            return window && e2e::WaitForEventsHandled(x_.Display(), *window, std::min(timeout, 2000ms));
        },
        timeout, 10ms);
}

// Searches the whole log, so a line written before the call counts as well.
bool Saver::WaitForLog(const std::string& line, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return Log().find(line) != std::string::npos; }, timeout);
}

// Reads lines such as "WIDTH=1024" into x, y, width and height. A value that is missing reads as
// 0, so a window that has gone gives four zeros rather than an error.
std::vector<int> Saver::Geometry(const std::string& window) const {
    Result r = Xdotool({"getwindowgeometry", "--shell", window});
    std::map<std::string, int> values;
    size_t pos = 0;
    while (pos < r.output.size()) {
        size_t end = r.output.find('\n', pos);
        std::string line = r.output.substr(pos, end - pos);
        auto eq = line.find('=');
        if (eq != std::string::npos) values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        // The last line may lack its newline. Then end is the largest size_t, and end + 1 would
        // wrap to 0 and read the output from the start for ever.
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

// Settled means two looks in a row with the same result. At the timeout the last reading is
// returned even so, so a caller may get one still changing, or zeros.
std::vector<int> Saver::WaitForSettledGeometry(const std::string& window) const {
    std::vector<int> last = Geometry(window);
    WaitUntil([&] {
        std::vector<int> now = Geometry(window);
        // Two failed readings are equal too, all zeros; the width rules them out.
        const bool settled = now == last && now[2] > 0;
        last = now;
        return settled;
    });
    return last;
}

QImage Saver::Screenshot() const {
    return x_.Screen().Grab();
}

// Counts pixels within 8 a channel of the colour and wants strictly more than the given share: on
// 1920x1200, 95 percent is 2304000 / 100 * 95 = 2188800.
bool Saver::WaitForScreenCovered(QRgb colour, int percent, int* seen) const {
    int count = 0;
    const bool covered = WaitUntil([&] {
        const QImage screen = Screenshot();
        count = CountNear(screen, screen.rect(), colour, 8);
        return count > screen.width() * screen.height() / 100 * percent;
    });
    // Also set on failure, from the last look, so that a test can report how far it got.
    if (seen) *seen = count;
    return covered;
}

bool Saver::WaitForStillScreen(std::chrono::milliseconds quiet, QImage* still,
                               std::chrono::milliseconds timeout) const {
    // A null rectangle stands for the whole screen.
    return WaitForStillArea(QRect(), quiet, still, timeout);
}

// Compares shots one after another and is content once they have been equal for the quiet time; a
// change sets the clock back. A change undone between two shots goes unseen. The last shot is
// handed out on failure too.
bool Saver::WaitForStillArea(const QRect& area, std::chrono::milliseconds quiet, QImage* still,
                             std::chrono::milliseconds timeout) const {
    const auto shot = [&] { return area.isNull() ? Screenshot() : Screenshot().copy(area); };
    QImage last = shot();
    auto since = std::chrono::steady_clock::now();
    const bool settled = WaitUntil(
        [&] {
            QImage now = shot();
            const auto at = std::chrono::steady_clock::now();
            if (now != last) {
                last = std::move(now);
                since = at;
                return false;
            }
            return at - since >= quiet;
        },
        timeout, 10ms);
    if (still) *still = last;
    return settled;
}

// The tolerance holds for each channel by itself and includes its ends: 8 around 60 takes 52 to
// 68. The area is cut to the image first, so one that lies outside counts 0.
int CountNear(const QImage& image, const QRect& area, QRgb colour, int tolerance) {
    int count = 0;
    QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                ++count;
        }
    return count;
}

// The smallest rectangle around all matching pixels, however scattered: matches at 3,5 and 10,7
// give 8x3 at 3,5. No match gives an empty rectangle.
QRect BoundsNear(const QImage& image, QRgb colour, int tolerance) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

bool CutOffAtTheBottom(const QImage& screen, const QRect& shown) {
    // Qt's bottom() is the last row inside the rectangle, 767 on a screen 768 high. A picture that
    // just ends on that row counts as well.
    return !shown.isEmpty() && shown.bottom() == screen.height() - 1;
}

// Finds strong, bright colours of any hue: pure red has saturation and value 255 and counts, while
// white (saturation 0) and dark red (128, 0, 0) do not. A background as vivid would count too.
QRect NeonBounds(const QImage& image) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c(image.pixel(x, y));
            if (c.saturation() > 200 && c.value() > 200) bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

// Writes a square 24-bit picture of one colour row by row from a single line, so a large one never
// lies in memory whole. The sizes are 32-bit, so 54 + side * side * 3 must stay below 2^32.
bool WriteLargeBmp(const std::string& path, int side, QRgb colour) {
    const std::uint32_t row = static_cast<std::uint32_t>(side) * 3; // a multiple of 4 for even sides
    const std::uint32_t pixels = row * static_cast<std::uint32_t>(side);
    std::string header;
    // Appends the low byte first, as BMP wants: 54 in 4 bytes becomes 54, 0, 0, 0.
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) header.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    header += "BM";
    // The order is the file's layout: with "BM", 14 bytes of file header and then 40 of picture
    // header, hence 54 as the place where the pixels start. A side of 1000 gives 3000000 bytes of
    // pixels and a file of 3000054.
    for (auto [v, n] :
         std::initializer_list<std::pair<std::uint32_t, int>>{{54 + pixels, 4},
                                                              {0, 4},
                                                              {54, 4},
                                                              {40, 4},
                                                              {static_cast<std::uint32_t>(side), 4},
                                                              {static_cast<std::uint32_t>(side), 4},
                                                              {1, 2},
                                                              {24, 2},
                                                              {0, 4},
                                                              {pixels, 4},
                                                              {2835, 4},
                                                              {2835, 4},
                                                              {0, 4},
                                                              {0, 4}})
        put(v, n);
    std::string line;
    for (int x = 0; x < side; ++x) {
        // BMP stores blue, green, red.
        line.push_back(static_cast<char>(qBlue(colour)));
        line.push_back(static_cast<char>(qGreen(colour)));
        line.push_back(static_cast<char>(qRed(colour)));
    }
    std::ofstream out(path, std::ios::binary);
    out << header;
    for (int y = 0; y < side; ++y) out << line;
    // A file that could not be opened, or a write that failed, leaves the stream in a failed
    // state, so this one check covers them all.
    return static_cast<bool>(out.flush());
}

} // namespace e2e
