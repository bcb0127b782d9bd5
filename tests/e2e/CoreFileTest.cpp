// A crash once a password box has been shown writes no core file: the password typed may still be in the
// program's memory. Before that, a crash dumps core as any program's does.
#include "tests/e2e/E2E.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace e2e;

// Cores go to the crashing program's folder under this machine's core pattern, or elsewhere (a pipe to a
// collector, another folder), where the test cannot look.
bool CoresLandInTheProgramsFolder() {
    std::ifstream in("/proc/sys/kernel/core_pattern");
    std::string pattern;
    std::getline(in, pattern);
    return !pattern.empty() && pattern.find('|') == std::string::npos &&
           pattern.find('/') == std::string::npos;
}

bool HoldsACore(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("core")) return true;
    return false;
}

// Starts the saver in `folder` with core files allowed.
std::unique_ptr<Process> StartWithCores(const Saver& saver, const std::string& folder) {
    rlimit before{};
    getrlimit(RLIMIT_CORE, &before);
    rlimit unlimited = before;
    unlimited.rlim_cur = unlimited.rlim_max;
    setrlimit(RLIMIT_CORE, &unlimited);
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    auto p = saver.Start({"/s"});
    std::filesystem::current_path(here);
    setrlimit(RLIMIT_CORE, &before);
    return p;
}

TEST(CoreFile, ACrashAfterThePromptWasShownLeavesNoCore) {
#ifdef VEMOSSS_SANITIZED
    GTEST_SKIP() << "the sanitizers write no core files of their own accord";
#endif
    if (!CoresLandInTheProgramsFolder()) GTEST_SKIP() << "core files do not go to the program's folder here";
    rlimit limit{};
    if (getrlimit(RLIMIT_CORE, &limit) != 0 || limit.rlim_max == 0)
        GTEST_SKIP() << "core files are not allowed here";
    for (bool prompt : {false, true}) {
        XServer x;
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        Saver saver{x};
        saver.Ini("[Screen Saver.Vemo's]\r\nMute=True\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n");
        TempDir folder;
        auto p = StartWithCores(saver, folder.path());
        ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
        if (prompt) {
            saver.Xdotool({"key", "x"});
            ASSERT_TRUE(saver.WaitForWindowNamed("magic word")) << p->Stderr();
            saver.Xdotool({"type", "--delay", "30", "secret"});
        }
        p->Signal(SIGSEGV);
        EXPECT_EQ(p->Wait(kPatience), 128 + SIGSEGV);
        EXPECT_EQ(HoldsACore(folder.path()), !prompt)
            << (prompt ? "a core after the prompt could hold the password"
                       : "without a password box a crash dumps core: the check sees cores");
    }
}

} // namespace
