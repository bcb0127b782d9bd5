// The real sound routines through SDL2_mixer, on SDL's dummy and file audio drivers.
#include "platform/desktop/DesktopPlatform.h"
#include "platform/files/Files.h"
#include "platform/interface/WindowsApi.h"
#include "platform/media/Audio.h"
#include "platform/process/Termination.h"
#include "platform/text/Cp1252.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Midi.h"
#include "tests/support/SparseFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

class Sound : public testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    platform::DesktopPlatform system;
    platform::Installation installed{system};
};

// Whether SDL's audio thread runs in this process ("SDLAudioP1" and the like): the sound output is open.
bool AudioThreadRuns() {
    std::error_code error;
    for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error)) {
        std::ifstream comm(task->path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name.rfind("SDLAudio", 0) == 0) return true;
    }
    return false;
}

void WriteSilence(const std::string& path, double seconds) {
    WriteWave(path, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 22050)), 1, 22050);
}

TEST_F(Sound, AnOutputDeviceOpensOnTheDummyDriver) {
    EXPECT_GE(win::waveOutGetNumDevs(), 1u);
}

TEST_F(Sound, PlayingIsSynchronous) {
    TempDir dir;
    WriteSilence(dir.File("half.wav"), 0.5);
    auto start = Clock::now();
    EXPECT_TRUE(win::sndPlaySound(dir.File("half.wav"), win::SND_NODEFAULT));
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GT(took, 0.4);
    EXPECT_LT(took, 2.0);
}

TEST_F(Sound, WhatCannotBePlayedIsSilenceOrTheDefaultSound) {
    EXPECT_FALSE(win::sndPlaySound("/no/such/sound.wav", win::SND_NODEFAULT));
    EXPECT_FALSE(win::sndPlaySound("/", win::SND_NODEFAULT));
    EXPECT_TRUE(win::sndPlaySound("/no/such/sound.wav", win::SND_SYNC)) << "the default sound instead";
}

TEST_F(Sound, ABareNameIsFoundInTheWindowsDirectory) {
    TempDir dir;
    ScopedEnv windir("VEMOSSS_WINDIR", dir.path());
    WriteSilence(dir.File("BONK.WAV"), 0.05);
    EXPECT_TRUE(win::sndPlaySound("bonk.wav", win::SND_NODEFAULT));
}

TEST_F(Sound, AFifoIsNotWaitedFor) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
    auto start = Clock::now();
    EXPECT_FALSE(win::sndPlaySound(dir.File("pipe.wav"), win::SND_NODEFAULT));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

// A wave file whose format the sound library would misread: 2 samples a second decode into a gigabyte of
// output and 200 s of sound for 400 samples. Refused at once, as any file that is not a sound.
TEST_F(Sound, AWaveFileAtTwoSamplesASecondIsNotPlayed) {
    TempDir dir;
    WriteWave(dir.File("slow.wav"), std::vector<std::int16_t>(400, 1000), 1, 2);
    const auto start = Clock::now();
    const auto cutShort = [&] { return Clock::now() - start > std::chrono::seconds(5); };
    EXPECT_FALSE(platform::PlaySoundSync(dir.File("slow.wav"), false, cutShort));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
}

// A sound that cannot be played is said on standard error, once for each file however many edges ask for it.
TEST_F(Sound, WhyANamedSoundIsNotPlayedIsSaidOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.wav").c_str(), 0600), 0);
    dir.Write("words.wav", "not a sound at all");
    WriteWave(dir.File("none.wav"), std::vector<std::int16_t>(400, 1000), 0, 22050);
    // Waves that pass the format check but that the sound library does not decode: MPEG data, and
    // samples of 7 bits.
    const std::string wave = [&] {
        WriteWave(dir.File("good.wav"), std::vector<std::int16_t>(400, 1000), 1, 22050);
        return dir.Read("good.wav");
    }();
    dir.Write("mpeg.wav", std::string(wave).replace(20, 2, std::string("\x55\0", 2)));
    dir.Write("seven.wav", std::string(wave).replace(34, 2, std::string("\x07\0", 2)));
    for (const auto& [file, says] : std::vector<std::pair<std::string, std::string>>{
             {dir.File("missing.wav"), ": no such sound file"},
             {dir.File("pipe.wav"), ": a FIFO, not a regular file"},
             {dir.File("words.wav"), ": not a wave file"},
             {dir.File("none.wav"), ": a wave file without channels"},
             {dir.File("mpeg.wav"), ": the sound library cannot play it"},
             {dir.File("seven.wav"), ": the sound library cannot play it"},
             // Names as control.ini spells them, said in UTF-8: a Windows-1252 byte, and characters that
             // only a Unicode file holds (their NUL ended the line after the folder).
             {dir.File("caf\xE9.wav"), ": no such sound file"},
             {platform::AnsiFromUtf8(dir.File("\xCE\xA9mega \xE6\x97\xA5.wav")), ": no such sound file"}}) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(win::sndPlaySound(file, win::SND_NODEFAULT)) << file;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "vemosss: " + platform::Utf8FromAnsi(file) + says + "\n") << file;
    }
}

double SecondsToPlay(const std::string& path, unsigned flags, bool* played) {
    auto start = Clock::now();
    *played = win::sndPlaySound(path, flags);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A short wave followed by holes: played while the file is within the sound limit, refused above it, and a
// 30 GB file is refused at once instead of being mapped whole.
TEST_F(Sound, AWaveFileOverItsLimitIsNotPlayed) {
    TempDir dir;
    WriteSilence(dir.File("short.wav"), 0.05);
    const std::string wave = dir.Read("short.wav");
    ASSERT_TRUE(WriteSparseFile(dir.File("below.wav"), platform::limits::kSound - 1, wave));
    ASSERT_TRUE(WriteSparseFile(dir.File("above.wav"), platform::limits::kSound + 1, wave));
    ASSERT_TRUE(WriteSparseFile(dir.File("huge.wav"), 30ull << 30, wave));
    EXPECT_TRUE(win::sndPlaySound(dir.File("below.wav"), win::SND_NODEFAULT));
    bool played = true;
    EXPECT_LT(SecondsToPlay(dir.File("above.wav"), win::SND_NODEFAULT, &played), 1.0);
    EXPECT_FALSE(played);
    EXPECT_LT(SecondsToPlay(dir.File("huge.wav"), win::SND_NODEFAULT, &played), 1.0);
    EXPECT_FALSE(played);
    EXPECT_TRUE(win::sndPlaySound(dir.File("huge.wav"), win::SND_SYNC)) << "the default sound instead";
}

// Only RIFF waves are sounds: a MIDI file is not decoded as one (that took seconds of full CPU).
TEST_F(Sound, AMidiFileIsASoundThatCannotBePlayed) {
    TempDir dir;
    WriteMidi(dir.File("note.mid"));
    WriteMidi(dir.File("note.wav"));
    for (const char* name : {"note.mid", "note.wav"}) {
        bool played = true;
        EXPECT_LT(SecondsToPlay(dir.File(name), win::SND_NODEFAULT, &played), 0.5) << name;
        EXPECT_FALSE(played) << name;
        EXPECT_TRUE(win::sndPlaySound(dir.File(name), win::SND_SYNC))
            << name << ": the default sound instead";
    }
}

// The sound blocks its caller, but SIGTERM ends the wait at once and stays pending for the event loop.
TEST_F(Sound, SigtermCutsALongSoundShort) {
    TempDir dir;
    WriteSilence(dir.File("long.wav"), 20);
    platform::CatchTermination(); // for the rest of this test program
    // The signal comes once the sound output runs (SDL's audio thread is there). One that came a moment
    // before the sound started would still cut it at its first look.
    bool playing = false;
    Clock::time_point sent;
    std::thread sender([&] {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!(playing = AudioThreadRuns()) && Clock::now() < deadline) std::this_thread::yield();
        sent = Clock::now();
        ::kill(::getpid(), SIGTERM);
    });
    bool played = false;
    SecondsToPlay(dir.File("long.wav"), win::SND_NODEFAULT, &played);
    const auto ended = Clock::now();
    sender.join();
    ASSERT_TRUE(playing) << "the sound output never ran";
    EXPECT_TRUE(played);
    EXPECT_LT(std::chrono::duration<double>(ended - sent).count(), 1.0) << "the sound went on after SIGTERM";
    EXPECT_TRUE(platform::TakeTermination()) << "the signal is left for the program to act on";
    WriteSilence(dir.File("half.wav"), 0.5);
    EXPECT_GT(SecondsToPlay(dir.File("half.wav"), win::SND_NODEFAULT, &played), 0.4)
        << "a signal once taken cuts no later sound";
}

// Every wave file of the test suites: played to its end or refused, never a crash or a hang.
TEST_F(Sound, EveryCorpusWaveFile) {
    const auto corpora = Corpora();
    if (!corpora) GTEST_SKIP() << kNoCorpora;
    int played = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*corpora)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".wav" && ext != ".WAV")) continue;
        auto start = Clock::now();
        bool ok = win::sndPlaySound(entry.path().string(), win::SND_NODEFAULT);
        EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 5.0) << entry.path();
        ++(ok ? played : refused);
    }
    EXPECT_GT(played, 50);
    EXPECT_GT(refused, 0);
}

} // namespace
