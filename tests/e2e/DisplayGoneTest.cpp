// The X server going away under the program (a logout, a server that crashed): whatever it is doing, it
// ends with status 1, not killed by a signal (so without a core file), and the saver logs its exit.
#include "tests/e2e/E2E.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace e2e;

constexpr const char* kExitLine = " - Exit Vemo's Screen Saver\r\n";

// What a state needs: its settings, its arguments, and how to bring the program there.
struct State {
    const char* name;
    std::string settings;
    std::vector<std::string> arguments;
    std::function<bool(Saver&)> reach;
    bool saver; // the saver is running, and its end is logged
};

bool FaceShown(Saver& saver) {
    return saver.WaitForFace().has_value();
}

bool MusicPlaying(Saver& saver) {
    const std::string output = saver.extraEnv["SDL_DISKAUDIOFILE"];
    return FaceShown(saver) &&
           WaitUntil([&] { return CountLoud(ReadRawSamples(output), 1000) > 2000; }, kPatience, 50ms);
}

bool PromptHoldsText(Saver& saver) {
    if (!FaceShown(saver)) return false;
    saver.Xdotool({"key", "x"});
    auto prompt = saver.WaitForWindowNamed("magic word");
    if (!prompt) return false;
    saver.Xdotool({"type", "--delay", "30", "secret"});
    return true;
}

bool DrawingOnTheRoot(Saver& saver) {
    return WaitUntil([&] { return !NeonBounds(saver.Screenshot()).isEmpty(); });
}

bool SettingsShown(Saver& saver) {
    return saver.WaitForWindowNamed("Vemo").has_value();
}

TEST(DisplayGone, TheProgramEndsWithStatusOneInEveryState) {
    const std::string music = Fixture("midi/test-c-major-scale.mid");
    const State states[] = {
        {"the saver", "Method=Bounce\r\nSpeed=10\r\n", {"/s"}, FaceShown, true},
        {"the saver with music",
         "Background Music=MIDI\r\nBackground Music File=" + music + "\r\n",
         {"/s"},
         MusicPlaying,
         true},
        {"the prompt with a password typed",
         "PWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n",
         {"/s"},
         PromptHoldsText,
         true},
        {"the settings dialog", "", {"/c"}, SettingsShown, false},
        {"the saver on the root window", "Colour=255\r\n", {"--root"}, DrawingOnTheRoot, true},
    };
    for (const State& state : states) {
        XServer x;
        ASSERT_TRUE(x.Running()) << "Xvfb did not start";
        Saver saver{x};
        if (state.settings.find("Background Music=") != std::string::npos)
            saver.extraEnv = {{"SDL_AUDIODRIVER", "disk"},
                              {"SDL_DISKAUDIOFILE", saver.dir.File("audio.raw")}};
        saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMute=True\r\n" + state.settings);
        auto p = saver.Start(state.arguments);
        ASSERT_TRUE(state.reach(saver)) << state.name << ": not reached\n" << p->Stderr();
        ASSERT_TRUE(p->Running()) << state.name;
        x.Kill();
        // A signal's death reads as 128 and its number: a crash, and with it a core file, is not 1.
        EXPECT_EQ(p->Wait(kPatience), 1) << state.name << "\n" << p->Stderr();
        for (const char* crash : {"Sanitizer", "terminate called", "double free", "corrupted"})
            EXPECT_EQ(p->Stderr().find(crash), std::string::npos) << state.name << ": " << p->Stderr();
        EXPECT_EQ(saver.Log().find(kExitLine) != std::string::npos, state.saver)
            << state.name << ": the end of a running saver is logged, as after a signal\n"
            << saver.Log();
    }
}

// The edge sound blocks the saver as on Windows, but the program does not outlive its display by the
// rest of a 20 s sound.
TEST(DisplayGone, ALongEdgeSoundDoesNotKeepTheProgram) {
    XServer x;
    ASSERT_TRUE(x.Running()) << "Xvfb did not start";
    Saver saver{x};
    WriteWave(saver.dir.File("loud.wav"), SquareWave(20, 20000, 1, 22050), 1, 22050);
    const std::string output = saver.dir.File("audio.raw");
    saver.extraEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}, {"SDL_DISKAUDIODELAY", "23"}};
    saver.Ini("[Screen Saver.Vemo's]\r\nKeep Log=True\r\nMethod=Bounce\r\nSpeed=50\r\nSound=" +
              saver.dir.File("loud.wav") + "\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    ASSERT_TRUE(WaitUntil([&] { return CountLoud(ReadRawSamples(output), 15000) > 0; }, kPatience, 20ms))
        << "no edge sound in " << ReadRawSamples(output).size() << " samples written; the saver "
        << (p->Running() ? "runs" : "has ended") << ": " << p->Stderr();
    x.Kill();
    EXPECT_EQ(p->Wait(5s), 1) << "the sound is cut short\n" << p->Stderr();
    EXPECT_NE(saver.Log().find(kExitLine), std::string::npos) << saver.Log();
}

} // namespace
