/*
 * Fills one SystemInfo from uname, /proc and the descriptor limit, in the layout of the Windows
 * 3.x calls, and starts other programs detached. ReadSystemInfo takes a fresh snapshot on each
 * call, and FreeResources only picks from the percentages stored in it. StartProgram is separate:
 * it maps the notepad name to a viewer, converts the arguments and reports why a start failed.
 */
#include "platform/process/SystemInfo.h"

#include "platform/files/Files.h"

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint32_t kCpu386 = 0x0004, kCpu486 = 0x0008, kEnhanced = 0x0020, kCoprocessor = 0x0400;

// Returns bytes for a key given without its colon, or 0 when the key or the file is absent.
std::uint64_t MemInfo(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::uint64_t kb = 0;
    std::string unit;
    while (in >> name >> kb) {
        // Takes the rest of the line, so that a line without a unit does not upset the next read.
        std::getline(in, unit);
        if (name == key + ":") return kb * 1024;
    }
    return 0;
}

// The count includes the descriptor that opendir itself holds while listing.
unsigned OpenDescriptors() {
    unsigned n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

// Looks at the first flags line only. The added spaces make the match a whole word, even at the
// end of the line.
bool HasFpu() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("flags", 0) == 0) return (" " + line + " ").find(" fpu ") != std::string::npos;
    return false;
}

} // namespace

unsigned SystemInfo::FreeResources(unsigned which) const {
    if (which == 1) return gdiPercent;
    if (which == 2) return userPercent;
    return std::min(gdiPercent, userPercent); // Windows reports the lower of the two heaps
}

SystemInfo ReadSystemInfo() {
    SystemInfo info;
    utsname u{};
    ::uname(&u);
    const std::string machine = u.machine;
    if (machine == "x86_64" || machine == "i686" || machine == "i586" || machine == "i486")
        info.winFlags |= kCpu486;
    else if (machine == "i386")
        info.winFlags |= kCpu386;
    // Other architectures skip the search of the processor's flags.
    if (machine.find("86") != std::string::npos && HasFpu()) info.winFlags |= kCoprocessor;
    info.winFlags |= kEnhanced;

    unsigned major = 0, minor = 0;
    std::sscanf(u.release, "%u.%u", &major, &minor);
    // Each part is held to 255 so that it fits its byte.
    const std::uint32_t dos = (std::min(major, 255u) << 8) | std::min(minor, 255u);
    const std::uint32_t windows = 0x0A03; // 3.10
    // Kernel 6.8 gives 0x0608 in the high word, so the whole is 0x06080A03.
    info.version = dos << 16 | windows;

    const std::uint64_t available = MemInfo("MemAvailable"), total = MemInfo("MemTotal");
    // More than 32 bits can hold is reported as the largest value instead of wrapping.
    info.freeBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(available, 0xFFFFFFFFu));
    // A total of 0 means that it could not be read, and must not be divided by.
    info.gdiPercent = total ? static_cast<unsigned>(available * 100 / total) : 0;
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY && files.rlim_cur > 0) {
        const std::uint64_t open = OpenDescriptors();
        // With 24 open of 1024 this gives 97. The limit can be lowered beneath the number already
        // open, where the unsigned subtraction would wrap.
        info.userPercent = static_cast<unsigned>(
            open >= files.rlim_cur ? 0 : (files.rlim_cur - open) * 100 / files.rlim_cur);
    } else {
        // No limit, or one that cannot be read, counts as entirely free.
        info.userPercent = 100;
    }
    return info;
}

Status StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string executable = program;
    const bool viewer = program == "notepad.exe";
    if (viewer) {
        const char* chosen = std::getenv("VEMOSSS_TEXT_VIEWER");
        // An empty variable counts as unset.
        executable = chosen && *chosen ? chosen : "xdg-open";
    }
    QStringList args;
    // Arguments are Windows-1252 text of control.ini (the log's path): given as the file system names it.
    // The viewer's are file names, which it must not take for options.
    for (const std::string& a : arguments)
        args << QString::fromStdString(viewer ? FileArgument(OnDiskName(a)) : OnDiskName(a));
    // The desktop's opener opens only a file that exists, and says why not where nobody sees it: say it here.
    if (viewer && executable == "xdg-open")
        for (const std::string& a : arguments)
            if (struct stat st{}; ::stat(OnDiskName(a).c_str(), &st) != 0 && errno == ENOENT)
                return Fail(OnDiskName(a) + " does not exist yet");
    QProcess process;
    process.setProgram(QString::fromStdString(executable));
    process.setArguments(args);
    // Success means only that the program started; its exit status is not seen here.
    if (process.startDetached()) return Ok();
    return Fail(executable + ": " + process.errorString().toStdString());
}

} // namespace platform
