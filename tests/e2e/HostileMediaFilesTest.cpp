// Hostile media files as settings: far too large, or of the wrong kind. The saver runs on without them.
#include "tests/e2e/E2E.h"
#include "tests/support/Midi.h"
#include "tests/support/SparseFile.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <utility>

namespace {

using namespace e2e;

class MediaFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.Running()) << "Xvfb did not start"; }
    XServer x;
};

// User plus system CPU time of a running process, in clock ticks.
long CpuTicks(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Watches the bouncing face until it has turned at the screen's edges `count` times, each an edge event;
// how many turns were seen. Steps under 20 pixels (the hurt face drawn a little aside) are no move.
int WaitForTurns(const Saver& saver, int count) {
    QPoint last(-1, -1), direction;
    int turns = 0;
    auto sign = [](int v) { return v > 20 ? 1 : v < -20 ? -1 : 0; };
    WaitUntil(
        [&] {
            const QRect face = NeonBounds(saver.Screenshot());
            if (face.isEmpty()) return false;
            const QPoint at = face.center();
            if (last.x() >= 0) {
                const QPoint step(sign(at.x() - last.x()), sign(at.y() - last.y()));
                if (step.x() * direction.x() < 0 || step.y() * direction.y() < 0) ++turns;
                if (step.x()) direction.setX(step.x());
                if (step.y()) direction.setY(step.y());
            }
            last = at;
            return turns >= count;
        },
        kPatience, 0ms);
    return turns;
}

int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// One 30 GB file (holes only) as every picture, the pattern, the edge sound and the music: the built-in
// faces, no sound, no music, one line about it on standard error, and SIGTERM still ends the saver.
TEST_F(MediaFiles, AThirtyGigabyteFileAsEverySettingIsNotUsed) {
    for (const char* music : {"MIDI", "Other"}) {
        Saver saver{x};
        const std::string huge = saver.dir.File("huge.bin");
        ASSERT_TRUE(WriteSparseFile(huge, 30ull << 30));
        saver.Ini(std::string("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\nPicture=") + huge +
                  "\r\nPicture2=" + huge + "\r\nColour=Pattern\r\nPattern File=" + huge + "\r\nSound=" +
                  huge + "\r\nBackground Music=" + music + "\r\nBackground Music File=" + huge + "\r\n");
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << music << ": " << p->Stderr();
        // Edges come every few tenths of a second at this speed: each reads "Sound" again.
        EXPECT_GE(WaitForTurns(saver, 4), 4) << music << ": the built-in face bounces";
        ASSERT_TRUE(p->Running()) << music << ": " << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(2s), 0) << music;
        EXPECT_EQ(Occurrences(p->Stderr(), huge), 1) << music << ": " << p->Stderr();
        EXPECT_NE(p->Stderr().find("not used"), std::string::npos) << p->Stderr();
    }
}

// Wave files the sound library misreads, as the music and as the edge sound: a channel count of 0 (the saver
// died of SIGFPE as the music started) and 2 samples a second (a gigabyte of memory, and 200 s of sound for
// 400 samples: the saver stood still at the first edge). The saver bounces on without them and says why once
// for each file.
TEST_F(MediaFiles, AWaveFileTheSoundLibraryMisreadsIsRefusedAndSaidOnce) {
    for (const char* use : {"music", "sound"}) {
        Saver saver{x};
        saver.extraEnv["SDL_AUDIODRIVER"] = "disk";
        saver.extraEnv["SDL_DISKAUDIOFILE"] = saver.dir.File("audio.raw");
        WriteWave(saver.dir.File("none.wav"), std::vector<std::int16_t>(4000, 1000), 0, 22050);
        WriteWave(saver.dir.File("slow.wav"), std::vector<std::int16_t>(400, 1000), 1, 2);
        ASSERT_EQ(mkfifo(saver.dir.File("pipe.wav").c_str(), 0600), 0);
        const bool music = std::string(use) == "music";
        saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\nMute=" +
                  std::string(music ? "True" : "False") +
                  "\r\nSound=" + saver.dir.File(music ? "pipe.wav" : "slow.wav") +
                  "\r\nBackground Music=Other\r\nBackground Music File=" +
                  saver.dir.File(music ? "none.wav" : "slow.wav") + "\r\n");
        auto p = saver.Start({"/s"});
        ASSERT_TRUE(saver.WaitForWindow()) << use << ": " << p->Stderr();
        EXPECT_GE(WaitForTurns(saver, 4), 4) << use << ": the face bounces";
        ASSERT_TRUE(p->Running()) << use << ": " << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(2s), 0) << use;
        const std::string said = p->Stderr();
        if (music) {
            EXPECT_EQ(Occurrences(said, saver.dir.File("none.wav") + ": a wave file without channels"), 1)
                << said;
        } else {
            EXPECT_EQ(Occurrences(said, saver.dir.File("slow.wav") + ": a wave file at 2 Hz"), 1) << said;
            EXPECT_EQ(CountLoud(ReadRawSamples(saver.dir.File("audio.raw")), 100), 0u) << "nothing played";
        }
        // With Mute the sound is never looked at.
        EXPECT_EQ(Occurrences(said, saver.dir.File("pipe.wav")), 0) << said;
    }
}

// A FIFO, a folder and a device as the three pictures: the built-in faces bounce on a black background, and
// each is said once for what it is, not as a file that is missing.
TEST_F(MediaFiles, PicturesThatAreNoRegularFilesAreSaidForWhatTheyAre) {
    Saver saver{x};
    const std::string fifo = saver.dir.File("pipe.bmp"), folder = saver.dir.File("pictures");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\nMute=True\r\nPicture=" + fifo +
              "\r\nPicture2=" + folder + "\r\nColour=Pattern\r\nPattern File=/dev/null\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    EXPECT_GE(WaitForTurns(saver, 2), 2) << "the built-in face bounces";
    ASSERT_TRUE(p->Running()) << p->Stderr();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(2s), 0);
    const std::string said = p->Stderr();
    EXPECT_EQ(Occurrences(said, fifo + ": a FIFO, not a regular file"), 1) << said;
    EXPECT_EQ(Occurrences(said, folder + ": a folder, not a regular file"), 1) << said;
    EXPECT_EQ(Occurrences(said, "/dev/null: a character device, not a regular file"), 1) << said;
    EXPECT_EQ(said.find("no such picture file"), std::string::npos) << said;
}

// A picture within the stated limits (16384 pixels a side) is used, however much memory its pixels take:
// 5800 x 5800 true-colour pixels are more than Qt's own reader allows by default.
TEST_F(MediaFiles, ALargeTrueColourPatternWithinTheLimitsIsTiled) {
    Saver saver{x};
    const std::string large = saver.dir.File("large.bmp");
    ASSERT_TRUE(WriteLargeBmp(large, 5800, qRgb(0, 0, 255)));
    saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Random\r\nSpeed=1\r\nColour=Pattern\r\nPattern File=" + large +
              "\r\n");
    auto p = saver.Start({"/s"});
    ASSERT_TRUE(saver.WaitForWindow()) << p->Stderr();
    int blue = 0;
    EXPECT_TRUE(saver.WaitForScreenCovered(qRgb(0, 0, 255), 80, &blue))
        << blue << " blue pixels; " << p->Stderr();
    EXPECT_EQ(p->Stderr().find(large), std::string::npos) << p->Stderr();
    p->Signal(SIGTERM);
    EXPECT_EQ(p->Wait(kPatience), 0);
}

// "Sound" plays waves only: a MIDI file as the edge sound must cost what a missing file costs, not a
// decoding at every edge.
TEST_F(MediaFiles, AMidiFileAsSoundCostsNoMoreThanAMissingSound) {
    auto cost = [&](const std::string& sound, const std::function<void(const Saver&)>& prepare) {
        Saver saver{x};
        prepare(saver);
        saver.Ini("[Screen Saver.Vemo's]\r\nMethod=Bounce\r\nSpeed=50\r\nSound=" + saver.dir.File(sound) +
                  "\r\n");
        auto p = saver.Start({"/s"});
        EXPECT_TRUE(saver.WaitForWindow()) << p->Stderr();
        // The same number of edge events each time, whatever time they take on a busy machine.
        EXPECT_GE(WaitForTurns(saver, 2), 2) << "loaded and bouncing";
        long before = CpuTicks(p->Pid());
        EXPECT_GE(WaitForTurns(saver, 16), 16);
        long used = CpuTicks(p->Pid()) - before;
        EXPECT_TRUE(p->Running()) << p->Stderr();
        p->Signal(SIGTERM);
        EXPECT_EQ(p->Wait(2s), 0);
        return used;
    };
    long missing = cost("missing.wav", [](const Saver&) {});
    long midi = cost("note.mid", [](const Saver& s) { WriteMidi(s.dir.File("note.mid")); });
    const long ticks = sysconf(_SC_CLK_TCK);
    EXPECT_LE(midi, missing * 2 + ticks / 2) << "MIDI " << midi << " ticks, missing " << missing << " ticks";
}

} // namespace
