#include "platform/modules/Modules.h"

#include <dlfcn.h>
#include <unistd.h>

namespace platform {
namespace {

std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0) return ".";
    path.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
    return ::access(path.c_str(), X_OK) == 0;
}

// OpenMP starts a team of one thread per core the first time a parallel loop runs, and keeps it, idle, for
// as long as the program runs: loading a soundfont does that. Its settings in the environment are read when
// its library loads, which the toolkit brings at start (through its hashing library), so the one thread is
// asked for here instead, for the thread that loads modules, soundfonts and metafiles: the user-interface
// thread (and the metafile's drawing child, a copy of it).
void OneOpenMPThread(void* module) {
    using SetThreads = void (*)(int);
    if (auto set = reinterpret_cast<SetThreads>(::dlsym(module, "omp_set_num_threads"))) set(1);
}

// The modules whose libraries may bring OpenMP with them.
bool BringsOpenMP(const std::string& name) {
    return name == "vemosss-mixer" || name == "vemosss-magick";
}

} // namespace

std::string ModuleDirectory() {
    const std::string program = ProgramFolder();
    const std::string installed = program + "/" VEMOSSS_MODULES_FROM_PROGRAM;
    if (IsFolder(installed)) return installed;
    return program + "/modules";
}

Result<const void*> ModuleTable(const std::string& name, const char* entry) {
    // A module loaded already is found again (the loader keeps it for the life of the process).
    const std::string path = ModuleDirectory() + "/" + name + ".so";
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return Fail(std::string(::dlerror()));
    if (BringsOpenMP(name)) OneOpenMPThread(handle);
    using Entry = const void* (*)();
    auto function = reinterpret_cast<Entry>(::dlsym(handle, entry));
    if (!function) return Fail(path + " has no " + entry);
    return function();
}

} // namespace platform
