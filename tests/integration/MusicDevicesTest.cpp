// Background music on the real devices: SDL_mixer with FluidSynth, and libcdio on a CUE/BIN image. The
// audio goes to SDL's file driver and is read back.
#include "common/ExitSaver.h"
#include "platform/desktop/DesktopPlatform.h"
#include "platform/media/MciPlayer.h"
#include "platform/screen/QtSaverWindow.h"
#include "saver/Music.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Midi.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wave.h"

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

std::vector<std::int16_t> Square(double seconds, int amplitude) {
    return SquareWave(seconds, amplitude, 2, 44100);
}

// A disc of audio tracks, each a square wave of its own loudness (4, 8, 12 thousand, ...), and of data tracks
// (`true` in `data`), each of bytes that would play as noise; the .bin beside the .cue.
void WriteDisc(const std::string& dir, const std::vector<bool>& data = {false, false, false}) {
    std::ofstream bin(dir + "/disc.bin", std::ios::binary);
    std::ofstream cue(dir + "/disc.cue");
    cue << "FILE \"disc.bin\" BINARY\n";
    int sector = 0, loudness = 0;
    for (std::size_t t = 0; t < data.size(); ++t) {
        auto samples = data[t] ? std::vector<std::int16_t>(35280) : Square(0.4, 4000 * ++loudness);
        if (data[t])
            for (std::size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::int16_t>(i * 40503);
        samples.resize((samples.size() * 2 / 2352 + 1) * 2352 / 2); // whole sectors
        bin.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * 2));
        char index[16];
        std::snprintf(index, sizeof index, "%02d:%02d:%02d", sector / 75 / 60, sector / 75 % 60, sector % 75);
        cue << "  TRACK " << (t < 9 ? "0" : "") << t + 1 << (data[t] ? " MODE1/2352" : " AUDIO")
            << "\n    INDEX 01 " << index << "\n";
        sector += static_cast<int>(samples.size() * 2 / 2352);
    }
}

class Music : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        setenv("VEMOSSS_WINDIR", dir.path().c_str(), 1);
        window = std::make_unique<platform::QtSaverWindow>(std::make_unique<platform::MciPlayer>());
        saver = std::make_unique<Saver>(*window);
        window->MusicPlayer().OnDone([this] {
            ++notices;
            MusicDone(*saver);
        });
    }
    void TearDown() override {
        window->MusicPlayer().SetCommand("stop");
        window->MusicPlayer().SetCommand("close");
    }
    void Settings(const std::string& music, const std::string& file) {
        dir.Write("control.ini", "[Screen Saver.Vemo's]\r\nBackground Music=" + music +
                                     "\r\nBackground Music File=" + file + "\r\n");
    }
    // Runs the event loop until `count` notices came or `limit` passed; whether they came.
    bool WaitForNotices(int count, std::chrono::milliseconds limit) {
        return QTest::qWaitFor([&] { return notices >= count; }, static_cast<int>(limit.count()));
    }
    std::vector<std::int16_t> Output() { return ReadRawSamples(output); }
    // The loudness of each stretch of 0.1 s of output, rounded to thousands.
    std::vector<int> Levels() {
        auto samples = Output();
        std::vector<int> levels;
        for (std::size_t i = 0; i + 8820 <= samples.size(); i += 8820) {
            int peak = 0;
            for (std::size_t k = i; k < i + 8820; ++k) peak = std::max(peak, std::abs(int(samples[k])));
            levels.push_back((peak + 500) / 1000);
        }
        return levels;
    }

    TempDir dir;
    std::string output = dir.File("audio.raw");
    platform::DesktopPlatform system;
    platform::Installation installed{system};
    std::unique_ptr<platform::QtSaverWindow> window;
    std::unique_ptr<Saver> saver;
    int notices = 0;
};

TEST_F(Music, AWaveFileLoops) {
    WriteWave(dir.File("one.wav"), Square(1.0, 10000), 2, 44100);
    Settings("Other", dir.File("one.wav"));
    StartMusicAtLoad(*saver);
    WaitForNotices(3, 5s);
    EXPECT_GE(notices, 3) << "a 1-second file ends and starts again";
    auto levels = Levels();
    EXPECT_GT(std::count(levels.begin(), levels.end(), 10), 20);
}

// A bare name, as a hand-written control.ini has it, is looked for in the Windows directory as the edge
// sound is, in any letter case.
TEST_F(Music, ABareNameIsFoundInTheWindowsDirectory) {
    WriteWave(dir.File("TUNE.WAV"), Square(0.3, 10000), 2, 44100);
    WriteMidi(dir.File("CANYON.MID"));
    for (const auto& [music, file] :
         std::vector<std::pair<std::string, std::string>>{{"Other", "tune.wav"}, {"MIDI", "canyon.mid"}}) {
        Settings(music, file);
        const int before = notices;
        StartMusicAtLoad(*saver);
        EXPECT_EQ(window->MusicPlayer().Error(), 0) << file;
        EXPECT_TRUE(WaitForNotices(before + 1, 10s)) << file << ": it plays to its end";
        window->MusicPlayer().SetCommand("close");
    }
}

TEST_F(Music, AMidiFileRendersAndLoops) {
    WriteMidi(dir.File("note.mid"));
    Settings("MIDI", dir.File("note.mid"));
    StartMusicAtLoad(*saver);
    WaitForNotices(2, 15s);
    EXPECT_GE(notices, 2);
    auto samples = Output();
    EXPECT_GT(
        std::count_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(s) > 1000; }),
        1000)
        << "the note is heard";
}

int Threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// Playing MIDI costs the synthesiser's own work: the audio thread, not a pool of idle threads that loading
// its soundfont would start, one per core.
TEST_F(Music, AMidiFilePlaysWithoutAPoolOfIdleThreads) {
    WriteMidi(dir.File("note.mid"));
    Settings("MIDI", dir.File("note.mid"));
    const int before = Threads();
    StartMusicAtLoad(*saver);
    WaitForNotices(1, 15s);
    ASSERT_GE(notices, 1) << "the music played";
    EXPECT_LE(Threads(), before + 2) << "SDL's audio thread (and its first look at the device) at most";
}

// The synthesiser tells of a MIDI file's end seconds after its last note; the loop must not wait for that.
TEST_F(Music, AMidiLoopStartsAgainWithinAQuarterSecondOfTheLastNotesEnd) {
    using midi::Bytes;
    // An organ holds its notes at full loudness: half a second at 120 a minute, then a second at 60.
    const std::string file = midi::File(0, 96,
                                        {midi::Track({{0, midi::Tempo(500000)},
                                                      {0, Bytes({0xC0, 19})},
                                                      {0, Bytes({0x90, 60, 110})},
                                                      {96, Bytes({0x80, 60, 64})},
                                                      {0, midi::Tempo(1000000)},
                                                      {0, Bytes({0x90, 67, 110})},
                                                      {96, Bytes({0x80, 67, 64})},
                                                      {0, midi::EndOfTrack()}})});
    dir.Write("organ.mid", file);
    Settings("MIDI", dir.File("organ.mid"));
    const auto start = std::chrono::steady_clock::now();
    StartMusicAtLoad(*saver);
    WaitForNotices(3, 20s);
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    window->MusicPlayer().SetCommand("stop");
    ASSERT_GE(notices, 3);
    EXPECT_GT(elapsed, 3 * 1.5 - 0.1) << "each play lasts the whole file";

    // The longest stretch of silence between the first and the last sound heard, in frames.
    const auto samples = Output();
    constexpr int kQuiet = 300;
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (std::abs(int(samples[i])) > kQuiet) first = std::min(first, i), last = i;
    ASSERT_LT(first, last) << "the music is heard";
    std::size_t longest = 0, run = 0;
    for (std::size_t frame = first / 2; frame <= last / 2; ++frame) {
        const bool quiet =
            std::abs(int(samples[2 * frame])) <= kQuiet && std::abs(int(samples[2 * frame + 1])) <= kQuiet;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const double heardSeconds = double(last - first) / 2 / 44100;
    EXPECT_GT(heardSeconds, 2 * 1.5) << "three plays are heard";
    EXPECT_LT(double(longest) / 44100, 0.25) << "the longest silence between plays";
}

TEST_F(Music, ADiscImagePlaysItsTracksInOrderAndStartsAgain) {
    WriteDisc(dir.path());
    setenv("VEMOSSS_CDROM", dir.File("disc.cue").c_str(), 1);
    Settings("CD Audio", "");
    StartMusicAtLoad(*saver);
    EXPECT_EQ(window->MusicPlayer().Tracks(), 3);
    WaitForNotices(5, 5s);
    EXPECT_GE(notices, 5);
    // Each track is 0.4 s at its own loudness: 4, 8, 12 thousand, then the first again.
    std::vector<int> order;
    for (int level : Levels())
        if (level != 0 && (order.empty() || order.back() != level)) order.push_back(level);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{4, 8, 12, 4}));
}

// A mixed-mode disc (data first) and an enhanced one (data last) in one: only the audio tracks play, in
// order and again; a data track played as sound is full-scale noise.
TEST_F(Music, ADiscImageWithDataTracksPlaysOnlyItsAudioTracks) {
    WriteDisc(dir.path(), {true, false, false, true});
    setenv("VEMOSSS_CDROM", dir.File("disc.cue").c_str(), 1);
    Settings("CD Audio", "");
    StartMusicAtLoad(*saver);
    EXPECT_EQ(window->MusicPlayer().Error(), 0);
    EXPECT_EQ(window->MusicPlayer().Tracks(), 2) << "the audio tracks";
    WaitForNotices(4, 5s);
    EXPECT_GE(notices, 4);
    std::vector<int> order;
    for (int level : Levels())
        if (level != 0 && (order.empty() || order.back() != level)) order.push_back(level);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 3), (std::vector<int>{4, 8, 4}));
    EXPECT_LE(*std::max_element(order.begin(), order.end()), 8) << "no data played as sound";
}

TEST_F(Music, NothingToPlayIsSilentAndQuiet) {
    for (const auto& [music, file] : std::vector<std::pair<std::string, std::string>>{
             {"MIDI", "No file selected"}, {"Other", "/no/such.wav"}, {"MIDI", "/"}, {"CD Audio", ""}}) {
        setenv("VEMOSSS_CDROM", "/no/such/drive", 1);
        Settings(music, file);
        StartMusicAtLoad(*saver);
        EXPECT_NE(window->MusicPlayer().Error(), 0) << music << " " << file;
        // A play that failed to start has nothing running that could post a notice later: what it
        // posted has come once the posted events are handled.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(notices, 0);
}

// A FIFO named as the disc image or the drive is refused without being opened: libcdio's open waited for a
// writer, and the saver never showed. A writer comes after a few seconds, so that a wait ends.
TEST_F(Music, AFifoAsTheCdIsNotWaitedFor) {
    // The source named, and the FIFO: the drive, the .cue, or the .bin that libcdio reads beside the .cue.
    for (const auto& [source, name] :
         std::vector<std::pair<std::string, std::string>>{{"disc.cue", "disc.cue"},
                                                          {"drive", "drive"},
                                                          {"image.cue", "image.bin"},
                                                          {"IMAGE.CUE", "IMAGE.BIN"}}) {
        SCOPED_TRACE(name);
        const std::string fifo = dir.File(name);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        if (source != name)
            dir.Write(source, "FILE \"" + name + "\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
        setenv("VEMOSSS_CDROM", dir.File(source).c_str(), 1);
        Settings("CD Audio", "");
        std::atomic<bool> started{false};
        std::thread writer([&] {
            for (int i = 0; i < 50 && !started; ++i) std::this_thread::sleep_for(100ms);
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        });
        const auto start = std::chrono::steady_clock::now();
        StartMusicAtLoad(*saver);
        const auto took = std::chrono::steady_clock::now() - start;
        started = true;
        writer.join();
        EXPECT_LT(took, 2s);
        EXPECT_NE(window->MusicPlayer().Error(), 0);
    }
    unsetenv("VEMOSSS_CDROM");
}

// Music that cannot be played gives the control its error number, and standard error the reason, once for
// each file however often the music is started again.
TEST_F(Music, MusicThatCannotBePlayedIsSaidOnceWithItsReason) {
    dir.Write("notes.wav", "not a sound at all");
    // Formats the sound library misreads: it divided by the channel count of 0 (the saver died of SIGFPE),
    // and resampled 2 samples a second into gigabytes.
    WriteWave(dir.File("none.wav"), Square(0.1, 1000), 0, 22050);
    WriteWave(dir.File("slow.wav"), std::vector<std::int16_t>(400, 1000), 1, 2);
    ASSERT_EQ(mkfifo(dir.File("pipe.mid").c_str(), 0600), 0);
    const std::string notMidi = Fixture("midi/test-not-a-midi-file.mid");
    for (const auto& [music, file, says] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"MIDI", notMidi, notMidi + ": not a MIDI file whose structure is sound"},
             {"MIDI", dir.File("pipe.mid"), dir.File("pipe.mid") + ": a FIFO, not a regular file"},
             {"Other", dir.File("notes.wav"), dir.File("notes.wav") + ": not a wave file"},
             {"Other", dir.File("none.wav"), dir.File("none.wav") + ": a wave file without channels"},
             {"Other", dir.File("slow.wav"),
              dir.File("slow.wav") + ": a wave file at 2 Hz, below the 4000 Hz it takes to be played"}}) {
        Settings(music, file);
        testing::internal::CaptureStderr();
        for (int i = 0; i < 3; ++i) {
            StartMusicAtLoad(*saver);
            EXPECT_NE(window->MusicPlayer().Error(), 0) << music;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        std::size_t count = 0;
        for (std::size_t at = said.find(says); at != std::string::npos; at = said.find(says, at + 1)) ++count;
        EXPECT_EQ(count, 1u) << music << ": " << said;
    }
}

// Every MIDI and wave file of the test suites as the music: played, or refused, never a crash or a hang.
TEST_F(Music, EveryCorpusMusicFile) {
    const auto corpora = Corpora();
    if (!corpora) GTEST_SKIP() << kNoCorpora;
    int played = 0, refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(*corpora)) {
        std::string ext = entry.path().extension().string();
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!entry.is_regular_file() || (ext != ".mid" && ext != ".wav" && ext != ".rmi")) continue;
        Settings(ext == ".wav" ? "Other" : "MIDI", entry.path().string());
        StartMusicAtLoad(*saver);
        ++(window->MusicPlayer().Error() == 0 ? played : refused);
        QTest::qWait(30); // each plays for a moment: a crash while playing counts too
        window->MusicPlayer().SetCommand("stop");
        window->MusicPlayer().SetCommand("close");
    }
    EXPECT_GT(played, 100);
    EXPECT_GT(refused, 5);
}

} // namespace
