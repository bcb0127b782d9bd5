// The moving picture, its edge events and their sound, on a real X server with SDL's file audio driver.
#include "tests/e2e/E2E.h"
#include "tests/e2e/XQuery.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <cmath>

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

// About 100 px of travel a second: the face must get more than 40 px along the row (or column) from where it
// was seen, in either direction as it turns at the far edge, without a step across. A step across (it left
// the screen and came back in another row or column) starts the count again.
testing::AssertionResult MovesAlong(const Saver& s, const std::string& method) {
    QRect from = NeonBounds(s.Screenshot());
    int along = 0, across = 0;
    const bool moved = WaitUntil(
        [&] {
            QRect now = NeonBounds(s.Screenshot());
            if (now.isEmpty() || from.isEmpty()) {
                from = now;
                return false;
            }
            along = method == "Horizontal" ? now.left() - from.left() : now.top() - from.top();
            across = method == "Horizontal" ? now.top() - from.top() : now.left() - from.left();
            if (across != 0) from = now;
            return std::abs(along) > 40 && across == 0;
        },
        kPatience, 20ms);
    if (moved) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << method << ": last seen " << along << " along, " << across << " across";
}

std::string MethodIni(const std::string& method) {
    return "[Screen Saver.Vemo's]\r\nMethod=" + method + "\r\nSpeed=2\r\nMute=True\r\n";
}

TEST_F(Animation, HorizontalMovesAlongRowsAndVerticalAlongColumns) {
    for (const std::string method : {"Horizontal", "Vertical"}) {
        Saver s{x};
        s.Ini(MethodIni(method));
        auto p = s.Start({"/s"});
        ASSERT_TRUE(s.WaitForFace()) << p->Stderr();
        EXPECT_TRUE(MovesAlong(s, method));
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(kPatience), 0);
    }
}

// Another program (the settings window) changes the method while the saver runs: the face follows it.
TEST_F(Animation, AMethodChangedWhileItRunsIsFollowed) {
    saver.Ini(MethodIni("Horizontal"));
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    ASSERT_TRUE(MovesAlong(saver, "Horizontal"));
    saver.Ini(MethodIni("Vertical"));
    EXPECT_TRUE(MovesAlong(saver, "Vertical"));
    saver.Ini(MethodIni("Horizontal"));
    EXPECT_TRUE(MovesAlong(saver, "Horizontal"));
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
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
    // The tone is a square wave of amplitude 20000: at least one 0.2 s tone in stereo.
    std::size_t loud = 0;
    EXPECT_TRUE(WaitUntil([&] { return (loud = CountLoud(ReadRawSamples(output), 15000)) > 2u * 44100 / 5; }))
        << loud << " loud samples";
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

TEST_F(Animation, MutedEdgeShowsTheSecondPictureForTime4Pic2Seconds) {
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=10\r\nMute=True\r\nTime4Pic2=1\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForFace()) << p->Stderr();
    // Sample the screen: each complete run of samples with the hurt face is one edge event's wait (two
    // when it hit a corner, hence the shortest of two runs). A sample shows some moment while it is taken,
    // so a run is known only to within the time between and taken by the samples around its ends. Only
    // runs known to within 0.3 s count: on a busy machine the sampling goes on until two are.
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    struct Sample {
        Clock::time_point start, end;
        bool hurt;
    };
    const ScreenReader& screen = x.Screen();
    ASSERT_TRUE(screen.Connected());
    std::vector<Sample> samples;
    std::vector<double> runs;
    int seenRuns = 0;
    double slowestSample = 0, closest = 1e9;
    WaitUntil(
        [&] {
            const auto start = Clock::now();
            const QImage shot = screen.Grab();
            samples.push_back({start, Clock::now(), RedPixels(shot) > 20});
            slowestSample = std::max(slowestSample, seconds(samples.back().end - start));
            // A run has just ended when the last samples read calm, hurt..., calm.
            const std::size_t n = samples.size();
            if (n < 3 || samples[n - 1].hurt || !samples[n - 2].hurt) return false;
            std::size_t first = n - 2;
            while (first > 0 && samples[first - 1].hurt) --first;
            if (first == 0) return false; // it began before the first sample
            ++seenRuns;
            const double atLeast = seconds(samples[n - 2].start - samples[first].end);
            const double atMost = seconds(samples[n - 1].end - samples[first - 1].start);
            closest = std::min(closest, atMost - atLeast);
            if (atMost - atLeast <= 0.3) runs.push_back((atLeast + atMost) / 2);
            return runs.size() >= 2;
        },
        30s, 0ms);
    const auto hurt = std::count_if(samples.begin(), samples.end(), [](const Sample& s) { return s.hurt; });
    ASSERT_GT(hurt, 0) << "the hurt face never showed in " << samples.size() << " samples";
    ASSERT_FALSE(runs.empty()) << seenRuns << " edge events seen in " << samples.size()
                               << " samples, none measured to within 0.3 s (best " << closest
                               << " s): sampled too slowly, the slowest sample took " << slowestSample
                               << " s";
    const double shortest = *std::min_element(runs.begin(), runs.end());
    EXPECT_GT(shortest, 0.7);
    EXPECT_LT(shortest, 1.5);
}

} // namespace
