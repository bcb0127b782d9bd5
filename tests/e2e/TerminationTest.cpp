// SIGTERM and SIGINT end the saver within a second whatever it is busy with; input that came during a
// sound is still handled after it.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <thread>

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

class Termination : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    XServer x;
};

// A loud square wave of `seconds` as the edge sound, its samples going to a file in real time (a buffer
// of 1024 frames every 23 ms).
std::string UseLoudSound(Saver& saver, double seconds) {
    WriteWave(saver.dir.File("loud.wav"), SquareWave(seconds, 20000, 1, 22050), 1, 22050);
    const std::string output = saver.dir.File("audio.raw");
    saver.extraEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}, {"SDL_DISKAUDIODELAY", "23"}};
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Bounce\r\nSpeed=50\r\nSound=" +
              saver.dir.File("loud.wav") + "\r\n");
    return output;
}

// Waits until the audio output carries the loud wave: the edge sound is playing. The output file is
// opened afresh each time: on a busy machine it may not exist yet at the first look.
bool WaitForLoudSamples(const std::string& output, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return CountLoud(ReadRawSamples(output), 15000) > 0; }, timeout, 20ms);
}

bool ExitLogged(const Saver& saver) {
    return saver.Log().find(" - Exit Vemo's Screen Saver\r\n") != std::string::npos;
}

// The processes whose parent is `pid`.
std::vector<int> ChildrenOf(int pid) {
    std::vector<int> children;
    DIR* proc = opendir("/proc");
    while (dirent* e = proc ? readdir(proc) : nullptr) {
        int candidate = std::atoi(e->d_name);
        if (candidate <= 0) continue;
        std::ifstream in(std::string("/proc/") + e->d_name + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid)
            children.push_back(candidate);
    }
    if (proc) closedir(proc);
    return children;
}

bool Alive(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    return close != std::string::npos && stat[close + 2] != 'Z';
}

// The sound blocks the saver as on Windows, but not its ending: a signal during a 20 s sound ends it
// within a second, the way input would (the exit is logged).
TEST_F(Termination, ASignalDuringATwentySecondEdgeSoundEndsTheSaverWithinASecond) {
    for (int sig : {SIGTERM, SIGINT}) {
        Saver saver{x};
        const std::string output = UseLoudSound(saver, 20);
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
        ASSERT_TRUE(WaitForLoudSamples(output, kPatience)) << "no edge sound";
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(p->Running());
        p->Signal(sig);
        EXPECT_EQ(p->Wait(1s), 0) << strsignal(sig);
        EXPECT_TRUE(ExitLogged(saver)) << strsignal(sig) << ": " << saver.Log();
    }
}

// A terminal that closes, or a session that ends, sends SIGHUP: the saver leaves as for SIGTERM, logging its
// exit, and the settings dialog ends without saving or asking.
TEST_F(Termination, SighupEndsTheSaverAndTheSettingsAsSigtermDoes) {
    for (int sig : {SIGHUP, SIGTERM}) {
        Saver saver{x};
        const std::string ini = "[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\n";
        saver.Ini(ini);
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
        p->Signal(sig);
        EXPECT_EQ(p->Wait(kPatience), 0) << strsignal(sig) << ": " << p->Stderr();
        EXPECT_TRUE(ExitLogged(saver)) << strsignal(sig) << ": " << saver.Log();

        auto settings = saver.StartSettings();
        ASSERT_TRUE(settings->Running()) << settings->Stderr();
        settings->Signal(sig);
        EXPECT_EQ(settings->Wait(kPatience), 0) << strsignal(sig) << ": " << settings->Stderr();
        EXPECT_EQ(saver.dir.Read("control.ini"), ini) << strsignal(sig);
        EXPECT_FALSE(saver.FindWindow()) << strsignal(sig);
    }
}

// With the sound off the second picture stays for Time4Pic2 seconds, and the wait ends with the saver.
TEST_F(Termination, SigtermDuringTheSecondPicturesWaitEndsTheSaverWithinASecond) {
    Saver saver{x};
    // A slow step: at an edge the face overshoots by at most a step, and its red must stay on screen.
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Bounce\r\nSpeed=5\r\nMute=True\r\n"
              "Time4Pic2=20\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    bool hurt = false; // the hurt face is the only one with red in it
    for (auto deadline = Clock::now() + 15s; !hurt && Clock::now() < deadline;) {
        QImage screen = saver.Screenshot();
        hurt = CountNear(screen, screen.rect(), qRgb(255, 40, 40), 40) > 20;
    }
    ASSERT_TRUE(hurt) << "no edge event seen";
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(1s), 0);
    EXPECT_TRUE(ExitLogged(saver)) << saver.Log();
}

// A key or a click while the sound plays waits for it, then ends the saver.
TEST_F(Termination, InputDuringTheSoundIsHandledAfterIt) {
    for (std::vector<std::string> input : {std::vector<std::string>{"key", "a"}, {"click", "1"}}) {
        Saver saver{x};
        const std::string output = UseLoudSound(saver, 3);
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
        ASSERT_TRUE(WaitForLoudSamples(output, kPatience)) << "no edge sound";
        auto heard = Clock::now();
        saver.Xdotool(input);
        EXPECT_FALSE(p->Wait(1s)) << input[0] << ": the sound is not cut short by input";
        EXPECT_EQ(p->Wait(8s), 0) << input[0] << " ends the saver once the sound is over";
        EXPECT_GT(Clock::now() - heard, 2s) << input[0];
        EXPECT_TRUE(ExitLogged(saver)) << input[0] << ": " << saver.Log();
    }
}

// Three slow metafiles as the pictures: SIGTERM while the first is being drawn ends the saver and the
// drawing child within a second.
TEST_F(Termination, SigtermWhileAMetafileIsDrawnAtStart) {
    Saver saver{x};
    const std::string slow = Fixture("pictures/text-heavy.wmf");
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nPicture=" + slow + "\r\nPicture2=" + slow +
              "\r\nColour=Pattern\r\nPattern File=" + slow + "\r\n");
    auto p = saver.Start({"/s"});
    std::vector<int> children;
    for (auto deadline = Clock::now() + 10s; children.empty() && Clock::now() < deadline;) {
        std::this_thread::sleep_for(20ms);
        children = ChildrenOf(p->Pid());
    }
    ASSERT_FALSE(children.empty()) << "no drawing child seen: " << p->Stderr();
    std::this_thread::sleep_for(300ms);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(1s), 0) << p->Stderr();
    auto deadline = Clock::now() + 1s;
    while (Alive(children[0]) && Clock::now() < deadline) std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(Alive(children[0])) << "the drawing child ends with the saver";
    EXPECT_TRUE(ExitLogged(saver)) << saver.Log();
}

// Whatever keeps the program from its event loop (here a settings file of a million keys, read before any
// window opens), a signal it has not acted on after a moment ends it the system's way.
TEST_F(Termination, SigtermWhileTheSettingsAreReadEndsTheProgramWithinASecond) {
    Saver saver{x};
    std::string ini = "[Screen Saver.Vemo's]\r\n";
    for (int i = 0; ini.size() < (15u << 20); ++i) ini += "Key" + std::to_string(i) + "=value\r\n";
    saver.Ini(ini);
    auto p = saver.Start({"/s"});
    std::this_thread::sleep_for(500ms);
    p->Signal(SIGTERM);
    EXPECT_TRUE(p->Wait(1s)) << "still running a second after SIGTERM";
}

} // namespace
