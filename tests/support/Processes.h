// What /proc tells about a test's own child processes.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// The processes whose parent is `pid`, as each of its threads lists them. Only that process's own folder is
// read: the folders of other processes may vanish while they are read.
inline std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (std::filesystem::directory_iterator task(tasks, error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream in(task->path() / "children");
        for (int child = 0; in >> child;) children.push_back(child);
    }
    return children;
}

// Whether `pid` is a process that has not ended (a zombie has ended).
inline bool Alive(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}
