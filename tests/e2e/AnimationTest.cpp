// The moving picture, its edge events and their sound, on a real X server with SDL's file audio driver.
#include "tests/e2e/E2E.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cmath>
#include <fstream>
#include <thread>

namespace {

using namespace e2e;

class Animation : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    XServer x;
    Saver saver{x};
};

// The hurt face is the only one with red in it.
int RedPixels(const QImage& image) {
    return CountNear(image, image.rect(), qRgb(255, 40, 40), 40);
}

TEST_F(Animation, HorizontalMovesAlongRowsAndVerticalAlongColumns) {
    for (const std::string method : {"Horizontal", "Vertical"}) {
        Saver s{x};
        s.Ini("[Screen Saver.Vemo's]\r\nMethod=" + method + "\r\nSpeed=2\r\nMute=True\r\n");
        auto p = s.Start({"/s"});
        ASSERT_TRUE(s.WaitForWindow()) << p->Stderr();
        // Two screenshots half a second apart, about 100 px of travel; the picture may leave the screen and
        // come back in another row or column meanwhile, so a few pairs are tried.
        bool moved = false;
        for (int attempt = 0; attempt < 4 && !moved; ++attempt) {
            QRect first = NeonBounds(s.Screenshot());
            std::this_thread::sleep_for(500ms);
            QRect second = NeonBounds(s.Screenshot());
            ASSERT_FALSE(first.isEmpty());
            // Along its row (or column), in either direction: it turns at the far edge.
            if (method == "Horizontal")
                moved = std::abs(second.left() - first.left()) > 40 && second.top() == first.top();
            else
                moved = std::abs(second.top() - first.top()) > 40 && second.left() == first.left();
        }
        EXPECT_TRUE(moved) << method;
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(5s), 0);
    }
}

TEST_F(Animation, BounceWithASoundWritesItsSamplesToTheAudioOutput) {
    WriteWave(saver.dir.File("bonk.wav"), SquareWave(0.2, 20000, 1, 22050), 1, 22050);
    const std::string output = saver.dir.File("audio.raw");
    saver.extraEnv = {
        {"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}, {"SDL_DISKAUDIODELAY", "10"}};
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\nSound=" + saver.dir.File("bonk.wav") +
              "\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    std::this_thread::sleep_for(2500ms);
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(5s), 0);
    std::ifstream in(output, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::int16_t v;
    while (in.read(reinterpret_cast<char*>(&v), 2)) samples.push_back(v);
    ASSERT_GT(samples.size(), 44100u) << "the audio output ran";
    // The tone is a square wave of amplitude 20000: count the loud samples.
    std::size_t loud =
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 15000; });
    EXPECT_GT(loud, 2u * 44100 / 5) << "at least one 0.2 s tone in stereo";
}

TEST_F(Animation, MutedEdgeShowsTheSecondPictureForTime4Pic2Seconds) {
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=1\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    // Sample the screen: each complete run of screenshots with the hurt face is one edge event's wait (two
    // when it hit a corner).
    using Clock = std::chrono::steady_clock;
    std::vector<double> runs;
    Clock::time_point since{};
    bool inRun = false;
    bool sawFaceFirst = false;
    for (auto start = Clock::now(); Clock::now() - start < 8s;) {
        bool hurt = RedPixels(saver.Screenshot()) > 20;
        auto now = Clock::now();
        if (!hurt) {
            if (inRun && sawFaceFirst) runs.push_back(std::chrono::duration<double>(now - since).count());
            inRun = false;
            sawFaceFirst = true;
        } else if (!inRun) {
            since = now;
            inRun = true;
        }
    }
    ASSERT_FALSE(runs.empty()) << "no complete edge event seen";
    double shortest = *std::min_element(runs.begin(), runs.end());
    EXPECT_GT(shortest, 0.7);
    EXPECT_LT(shortest, 1.5);
}

} // namespace
