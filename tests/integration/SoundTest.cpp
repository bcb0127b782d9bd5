// The real sound routines through SDL2_mixer, on SDL's dummy and file audio drivers.
#include "platform/QtPlatform.h"
#include "platform/Win.h"
#include "tests/support/Fixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

class Sound : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::Install(&system());
    }
    static platform::QtPlatform& system() {
        static platform::QtPlatform instance;
        return instance;
    }
};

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
