// SIGTERM and SIGINT end the saver within a second whatever it is busy with; input that came during a
// sound is still handled after it.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Processes.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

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

// How many bytes `pid` has read so far, by any call.
std::size_t BytesRead(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string field;
    std::size_t value = 0;
    while (in >> field >> value)
        if (field == "rchar:") return value;
    return 0;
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

// Started through nohup (or by anything else that ignores SIGHUP for it), the saver and the settings outlive
// the terminal they were started from, as nohup promises; SIGTERM still ends them.
TEST_F(Termination, ASighupIgnoredByWhoeverStartedTheProgramStaysIgnored) {
    Saver saver{x};
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\nMethod=Random\r\nSpeed=1\r\n");
    Process p({"nohup", saver.binary, "/s"}, saver.Env());
    ASSERT_TRUE(saver.WaitForFace()) << p.Stderr();
    p.Signal(SIGHUP);
    // Handled, if at all, by the time the events sent after it are.
    EXPECT_TRUE(saver.WaitForEventsHandled());
    ASSERT_TRUE(p.Running()) << "ended with " << p.Wait(0ms).value_or(-1);
    saver.Xdotool({"key", "x"});
    EXPECT_EQ(p.Wait(kPatience), 0);
    EXPECT_TRUE(ExitLogged(saver)) << saver.Log();

    Process settings({"nohup", saver.binary, "/c"}, saver.Env());
    ASSERT_TRUE(saver.WaitForWindowNamed("Vemo")) << settings.Stderr();
    settings.Signal(SIGHUP);
    EXPECT_TRUE(saver.WaitForEventsHandled());
    EXPECT_TRUE(settings.Running()) << "ended with " << settings.Wait(0ms).value_or(-1);
    settings.Signal(SIGTERM);
    EXPECT_EQ(settings.Wait(kPatience), 0);
}

// With the sound off the second picture stays for Time4Pic2 seconds, and the wait ends with the saver.
TEST_F(Termination, SigtermDuringTheSecondPicturesWaitEndsTheSaverWithinASecond) {
    Saver saver{x};
    // A slow step: at an edge the face overshoots by at most a step.
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Bounce\r\nSpeed=5\r\nMute=True\r\n"
              "Time4Pic2=20\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    ASSERT_TRUE(saver.WaitForEventsHandled()) << "the saver runs its ticks";
    ASSERT_TRUE(saver.WaitForTheSecondPicturesWait()) << "no edge event seen";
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
        // The sound goes on after the input: half a second more of it reaches the output, the saver running.
        const std::size_t before = CountLoud(ReadRawSamples(output), 15000);
        EXPECT_TRUE(WaitUntil(
            [&] { return !p->Running() || CountLoud(ReadRawSamples(output), 15000) > before + 44100; },
            kPatience, 20ms));
        EXPECT_TRUE(p->Running()) << input[0] << ": the sound is not cut short by input";
        EXPECT_EQ(p->Wait(8s), 0) << input[0] << " ends the saver once the sound is over";
        EXPECT_GT(Clock::now() - heard, 2s) << input[0];
        EXPECT_TRUE(ExitLogged(saver)) << input[0] << ": " << saver.Log();
    }
}

// Three slow metafiles as the pictures: SIGTERM while the first is being drawn ends the saver and the
// drawing child within a second, and says nothing false of the picture.
TEST_F(Termination, SigtermWhileAMetafileIsDrawnAtStart) {
    Saver saver{x};
    const std::string slow = Fixture("pictures/text-heavy.wmf");
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nPicture=" + slow + "\r\nPicture2=" + slow +
              "\r\nColour=Pattern\r\nPattern File=" + slow + "\r\n");
    auto p = saver.Start({"/s"});
    std::vector<int> children;
    WaitUntil([&] { return !(children = ChildrenOf(p->Pid())).empty(); }, kPatience, 10ms);
    ASSERT_FALSE(children.empty()) << "no drawing child seen: " << p->Stderr();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(1s), 0) << p->Stderr();
    EXPECT_TRUE(WaitUntil([&] { return !Alive(children[0]); }, 1s, 10ms))
        << "the drawing child ends with the saver";
    EXPECT_TRUE(ExitLogged(saver)) << saver.Log();
    // The drawing was cut short, not refused: the picture is not blamed.
    EXPECT_EQ(p->Stderr().find("not a BMP, DIB, ICO or WMF picture"), std::string::npos) << p->Stderr();
}

// A picture whose load outlasts the moment a signal is given (7000 x 7000 true-colour pixels): the program
// then ends the system's way, and its log still closes the start with the saver's exit, once.
TEST_F(Termination, SigtermWhileAHugePictureLoadsStillLogsTheExit) {
    Saver saver{x};
    const std::string huge = saver.dir.File("huge.bmp");
    ASSERT_TRUE(WriteLargeBmp(huge, 7000, qRgb(0, 0, 255)));
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\nPicture=" + huge + "\r\n");
    auto p = saver.Start({"/s"});
    const std::string start = " - Start Vemo's Screen Saver\r\n";
    ASSERT_TRUE(WaitUntil([&] { return saver.Log().find(start) != std::string::npos; }, kPatience, 5ms))
        << p->Stderr();
    p->Signal(SIGTERM);
    const std::optional<int> status = p->Wait(kPatience);
    ASSERT_TRUE(status) << "still running after SIGTERM";
    EXPECT_TRUE(*status == 0 || *status == 128 + SIGTERM) << *status << ": " << p->Stderr();
    const std::string log = saver.Log();
    const std::string exit = " - Exit Vemo's Screen Saver\r\n";
    EXPECT_NE(log.find(exit, log.find(start)), std::string::npos) << log;
    EXPECT_EQ(log.find(exit), log.rfind(exit)) << "one exit line: " << log;
    EXPECT_TRUE(log.ends_with(exit + "\r\n")) << "the entry whole, with its empty line: " << log;
}

// Whatever keeps the program from its event loop (here a settings file of a million keys, read before any
// window opens), a signal it has not acted on after a moment ends it the system's way.
TEST_F(Termination, SigtermWhileTheSettingsAreReadEndsTheProgramWithinASecond) {
    Saver saver{x};
    std::string ini = "[Screen Saver.Vemo's]\r\n";
    for (int i = 0; ini.size() < (15u << 20); ++i) ini += "Key" + std::to_string(i) + "=value\r\n";
    saver.Ini(ini);
    auto p = saver.Start({"/s"});
    // It has read the file and is busy with its keys.
    ASSERT_TRUE(WaitUntil([&] { return BytesRead(p->Pid()) >= ini.size(); }, kPatience, 5ms)) << p->Stderr();
    p->Signal(SIGTERM);
    EXPECT_TRUE(p->Wait(1s)) << "still running a second after SIGTERM";
}

} // namespace
