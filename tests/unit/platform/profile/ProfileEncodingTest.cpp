/*
 * Runs a table of byte strings through DecodeProfile and back through EncodeProfile. Each row must
 * give the expected encoding and text, and then the very bytes it started from, so whatever
 * decoding leaves out of the text has to survive in the decoded profile.
 */
#include "platform/profile/ProfileEncoding.h"

#include <gtest/gtest.h>

using platform::DecodeProfile;
using platform::EncodeProfile;
using platform::ProfileEncoding;

namespace {

struct DecodeCase {
    const char* name;
    // A std::string holds the zero bytes of UTF-16; the rows that contain them pass a length,
    // since a bare literal would end at the first zero.
    std::string bytes;
    ProfileEncoding encoding;
    std::string text; // UTF-8, or the bytes for Ansi
};

class ProfileDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(ProfileDecodeTest, ReadsTheTextAndWritesTheSameBytesBack) {
    const DecodeCase& c = GetParam();
    platform::DecodedProfile d = DecodeProfile(c.bytes);
    EXPECT_EQ(d.encoding, c.encoding);
    EXPECT_EQ(d.text, c.text);
    EXPECT_EQ(EncodeProfile(d), c.bytes);
}

// In "utf16_pair" the units D83D DE00 join into U+1F600, which is F0 9F 98 80 in UTF-8. The same
// units in the wrong order stay apart and take three bytes each (ED B8 80 and ED A0 BD), so that
// they can be written back. In "utf16_odd_length" the last byte is half a unit: it is absent from
// the text, yet the round trip still expects it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDecodeTest,
    testing::Values(DecodeCase{"ansi", "[s]\r\nk=\xC9\r\n", ProfileEncoding::Ansi, "[s]\r\nk=\xC9\r\n"},
                    DecodeCase{"ansi_empty", "", ProfileEncoding::Ansi, ""},
                    DecodeCase{"ansi_lone_ef", "\xEF\xBB", ProfileEncoding::Ansi, "\xEF\xBB"},
                    DecodeCase{"utf8", "\xEF\xBB\xBF[s]\nk=\xC3\x89\xE4\xB8\xAD\n", ProfileEncoding::Utf8,
                               "[s]\nk=\xC3\x89\xE4\xB8\xAD\n"},
                    DecodeCase{"utf8_mark_only", "\xEF\xBB\xBF", ProfileEncoding::Utf8, ""},
                    DecodeCase{"utf8_with_broken_bytes", "\xEF\xBB\xBFk=\xFF\xC3\n", ProfileEncoding::Utf8,
                               "k=\xFF\xC3\n"},
                    DecodeCase{"utf16le", std::string("\xFF\xFE[\0s\0]\0\xC9\0", 10),
                               ProfileEncoding::Utf16LE, "[s]\xC3\x89"},
                    DecodeCase{"utf16be", std::string("\xFE\xFF\0[\0s\0]\x4E\x2D", 10),
                               ProfileEncoding::Utf16BE, "[s]\xE4\xB8\xAD"},
                    DecodeCase{"utf16_pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                               ProfileEncoding::Utf16LE, "\xF0\x9F\x98\x80"},
                    DecodeCase{"utf16_lone_surrogates", std::string("\xFF\xFE\x00\xDEk\0\x3D\xD8", 8),
                               ProfileEncoding::Utf16LE, "\xED\xB8\x80k\xED\xA0\xBD"},
                    DecodeCase{"utf16_odd_length", std::string("\xFF\xFEk\0=", 5), ProfileEncoding::Utf16LE,
                               "k"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

} // namespace
