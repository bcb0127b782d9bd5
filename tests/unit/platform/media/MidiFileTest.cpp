// The MIDI check before the synthesiser, which would take any bytes and only fail while playing.
#include "platform/media/MidiFile.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Midi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A RIFF RMID file around `midi`, with a chunk before the data as some writers put there.
std::string WrapInRmid(const std::string& midi) {
    // RIFF sizes go low byte first, while the lengths inside the MIDI data go high byte first.
    auto le32 = [](std::uint32_t v) {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    // The LIST chunk states 3 bytes but takes up 4, since RIFF pads an odd chunk with a byte its
    // size leaves out. A reader that skipped only 3 would look for "data" one byte too early.
    std::string body = "RMID" + std::string("LIST") + le32(3) + "abc" + '\0' + "data" +
                       le32(static_cast<std::uint32_t>(midi.size())) + midi;
    // The outer size counts "RMID" and the chunks, but not the 8 bytes of "RIFF" and the size
    // itself.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

TEST(ExtractMidi, RejectsBrokenFilesAndUnwrapsRmid) {
    std::string midi;
    // The header chunk fills bytes 0 to 13: format 0, one track, 96 ticks per quarter note. The
    // track's length stands at 18 to 21, and its 4 bytes are a delta time of 0 and the
    // end-of-track event.
    const unsigned char file[] = {'M', 'T', 'h', 'd', 0,   0, 0, 6, 0, 0,    0,    1,    0,
                                  96,  'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
    // The length must be given, because without it the copy would stop at the zero in byte 4.
    midi.assign(reinterpret_cast<const char*>(file), sizeof file);
    EXPECT_EQ(platform::ExtractMidi(midi).value_or(""), midi);
    EXPECT_EQ(platform::ExtractMidi(WrapInRmid(midi)).value_or(""), midi);
    std::string dataWithoutStatus = midi;
    dataWithoutStatus[23] = 0x3C; // a data byte where a status is needed
    // Twenty bytes end in the middle of the track's length field.
    for (const std::string& broken : {std::string(), midi.substr(0, 20), dataWithoutStatus})
        EXPECT_EQ(platform::ExtractMidi(broken).reason(), "not a MIDI file whose structure is sound");
    // The wrapper is intact here, so the reason has to come from the check of the data inside it.
    EXPECT_EQ(platform::ExtractMidi(WrapInRmid(dataWithoutStatus)).reason(),
              "an RMID file without sound MIDI data");
}

// Files of a MIDI test suite, each as it is and inside an RMID wrapper.
TEST(ExtractMidi, SuiteFilesAsTheyAreAndWrapped) {
    const struct {
        const char* name;
        bool sound;
    } cases[] = {
        {"test-c-major-scale.mid", true},
        {"test-2-tracks-type-1.mid", true},
        {"test-vlq-4-byte.mid", true},
        {"test-karaoke-kar.mid", true},
        {"test-sysex-7e-09-01-gm1-enable.mid", true},
        {"test-non-midi-track.mid", true},
        {"test-corrupt-file-extra-byte.mid", true}, // a stray byte after the end of the track is harmless
        {"test-corrupt-file-missing-byte.mid", false},
        {"test-illegal-message-f1-xx.mid", false},
        {"test-not-a-midi-file.mid", false},
        {"test-empty-file.mid", false},
    };
    for (const auto& c : cases) {
        const std::string bytes = FixtureBytes(std::string("midi/") + c.name);
        const platform::Result<std::string> out = platform::ExtractMidi(bytes);
        EXPECT_EQ(out.ok(), c.sound) << c.name;
        if (c.sound) {
            EXPECT_EQ(out.value(), bytes) << c.name;
        }
        // The wrapper must not change the verdict, and a sound file must come out without the
        // wrapper's bytes, stray byte included.
        const platform::Result<std::string> unwrapped = platform::ExtractMidi(WrapInRmid(bytes));
        EXPECT_EQ(unwrapped.ok(), c.sound) << c.name << " as RMID";
        if (c.sound) {
            EXPECT_EQ(unwrapped.value(), bytes) << c.name << " as RMID";
        }
    }
}

// Event times are given as ticks since the previous event in the same track. The length runs to
// the last event of the longest track, with an end-of-track event counting as one.
TEST(MidiDuration, UpToTheLastEventWithTempoChanges) {
    using midi::Bytes;
    const std::string noteOn = Bytes({0x90, 60, 100}), noteOff = Bytes({0x80, 60, 64});
    // Without a tempo event a quarter note lasts 0.5 s, so 96 + 192 ticks at 96 a quarter are
    // three quarters, 1.5 s. Tempo is in microseconds per quarter: 960 ticks at 480 a quarter and
    // 250000 give 2 x 0.25 s. In 0xE728 the high byte is -25 as a signed number and the low byte
    // 40, which makes 1000 ticks a second.
    const struct {
        const char* what;
        std::string file;
        double seconds;
    } cases[] = {
        {"nothing but the end", midi::File(0, 96, {midi::Track({{0, midi::EndOfTrack()}})}), 0.0},
        {"a quarter note at 120 a minute",
         midi::File(0, 96, {midi::Track({{0, noteOn}, {96, noteOff}, {0, midi::EndOfTrack()}})}), 0.5},
        {"a rest before the end counts",
         midi::File(0, 96, {midi::Track({{0, noteOn}, {96, noteOff}, {192, midi::EndOfTrack()}})}), 1.5},
        {"slower after the first quarter",
         midi::File(0, 96,
                    {midi::Track({{0, midi::Tempo(500000)},
                                  {0, noteOn},
                                  {96, noteOff},
                                  {0, midi::Tempo(1000000)},
                                  {0, noteOn},
                                  {96, noteOff},
                                  {0, midi::EndOfTrack()}})}),
         1.5},
        {"the tempo track rules the longer track",
         midi::File(1, 480,
                    {midi::Track({{0, midi::Tempo(250000)}, {480, midi::EndOfTrack()}}),
                     midi::Track({{0, noteOn}, {960, noteOff}, {0, midi::EndOfTrack()}})}),
         0.5},
        {"a tempo change in the second track holds for all",
         midi::File(1, 96,
                    {midi::Track({{0, noteOn}, {192, noteOff}, {0, midi::EndOfTrack()}}),
                     midi::Track({{96, midi::Tempo(1000000)}, {0, midi::EndOfTrack()}})}),
         1.5},
        {"25 frames a second, 40 ticks a frame",
         midi::File(0, 0xE728, {midi::Track({{0, noteOn}, {1000, noteOff}, {0, midi::EndOfTrack()}})}), 1.0},
        {"running status and a missing end",
         midi::File(0, 96, {midi::Track({{0, noteOn}, {48, Bytes({60, 0})}, {48, Bytes({62, 90})}})}), 0.5},
    };
    for (const auto& c : cases) {
        const auto seconds = platform::MidiDuration(c.file);
        // This asks whether there is a duration at all, so the 0.0 of the empty track passes; it
        // also guards the dereference below.
        ASSERT_TRUE(seconds) << c.what;
        EXPECT_NEAR(*seconds, c.seconds, 1e-9) << c.what;
    }
    EXPECT_FALSE(platform::MidiDuration(""));
    // Running status needs an earlier status byte in the track, and here the first event has none
    // to repeat.
    EXPECT_FALSE(platform::MidiDuration(midi::File(0, 96, {midi::Track({{0, Bytes({60, 100})}})})))
        << "a data byte without a status";
    // The same track gives 0.0 s at 96 ticks per quarter; with 0 there must be no result, as ticks
    // could not be turned into time.
    EXPECT_FALSE(platform::MidiDuration(midi::File(0, 0, {midi::Track({{0, midi::EndOfTrack()}})})))
        << "no ticks per quarter note";
}

} // namespace
