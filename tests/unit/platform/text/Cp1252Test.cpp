// The one mapping between Windows-1252 text and Unicode: files, file names and widgets all use it.
#include "platform/text/Cp1252.h"
#include "platform/files/Files.h"
#include "platform/forms/AnsiText.h"
#include "platform/forms/StoredText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

std::string Utf8Of(char32_t c) {
    std::string out;
    platform::AppendUtf8(out, c);
    return out;
}

TEST(Cp1252, EveryByteStandsForOneCharacterAndBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t c = platform::UnicodeOfCp1252(byte);
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
        EXPECT_EQ(platform::Cp1252Of(c), byte) << "byte " << b;
        if (b == 0) continue; // a NUL ends every value: ANSI text never holds one of its own
        const std::string ansi(1, static_cast<char>(byte));
        EXPECT_EQ(platform::Utf8FromAnsi(ansi), Utf8Of(c)) << "byte " << b;
        EXPECT_EQ(platform::AnsiFromUtf8(Utf8Of(c)), ansi) << "byte " << b;
        EXPECT_FALSE(platform::HoldsWideCharacters(ansi)) << "byte " << b;
    }
    for (char32_t undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(platform::UnicodeOfCp1252(static_cast<unsigned char>(undefined)), undefined)
            << "as Windows converts the bytes the code page leaves undefined";
    EXPECT_EQ(platform::UnicodeOfCp1252(0x80), U'\u20AC');
    EXPECT_EQ(platform::Cp1252Of(U'\u0080'), std::nullopt) << "0x80 is the euro sign";
}

// A name the file system holds, a value control.ini holds and the text a widget shows are one text: a
// file found through its stored name is a file the chooser may choose, and what it shows is that name.
TEST(Cp1252, FilesFileNamesAndWidgetsAgreeOnEveryByte) {
    TempDir dir;
    for (int b = 1; b < 256; ++b) {
        if (b == '/' || b == '\r' || b == '\n') continue;
        const auto byte = static_cast<unsigned char>(b);
        const std::string ansi(1, static_cast<char>(byte));
        const std::string utf8 = Utf8Of(platform::UnicodeOfCp1252(byte));
        const QString shown = QString::fromStdString(utf8);
        EXPECT_EQ(platform::FromAnsi(ansi), shown) << "byte " << b;
        EXPECT_EQ(platform::ToAnsi(shown), ansi) << "byte " << b;
        EXPECT_EQ(platform::ToAnsiText(shown), ansi) << "byte " << b;
        EXPECT_EQ(platform::WhyUnstorable(shown, false, 254), std::nullopt) << "byte " << b;

        const std::string name = "x" + utf8 + ".bmp";
        dir.Write(name, "BM");
        EXPECT_EQ(platform::OnDiskName(dir.File("x" + ansi + ".bmp")), dir.File(name)) << "byte " << b;
        EXPECT_EQ(platform::ToAnsiText(QString::fromStdString(dir.File(name))), dir.File("x" + ansi + ".bmp"))
            << "byte " << b;
    }
}

struct CarriedCase {
    const char* name;
    std::string utf8;
    std::string ansi;
};

class CarriedTest : public testing::TestWithParam<CarriedCase> {};

// What Windows-1252 holds is its bytes; anything else rides along and comes back as it was.
TEST_P(CarriedTest, KeepsWhatWindows1252LacksAndGivesItBack) {
    const CarriedCase& c = GetParam();
    const std::string ansi = platform::AnsiFromUtf8(c.utf8);
    EXPECT_EQ(ansi, c.ansi);
    EXPECT_EQ(platform::Utf8FromAnsi(ansi), c.utf8);
    EXPECT_EQ(platform::HoldsWideCharacters(ansi), c.ansi.find('\0') != std::string::npos);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Cases, CarriedTest,
    testing::Values(CarriedCase{"ascii", "C:\\WINDOWS\\a.bmp", "C:\\WINDOWS\\a.bmp"},
                    CarriedCase{"latin1", "CAF\xC3\x89", "CAF\xC9"},
                    CarriedCase{"euro", "\xE2\x82\xAC", "\x80"},
                    CarriedCase{"undefined_byte_as_c1", "\xC2\x81", "\x81"},
                    CarriedCase{"other_c1", "\xC2\x80", "\0\xC2\x80"s},
                    CarriedCase{"greek_and_cjk", "/tmp/\xCE\xA9mega \xE6\x97\xA5\xE6\x9C\xAC.bmp",
                                "/tmp/\0\xCE\xA9mega \0\xE6\x97\xA5\0\xE6\x9C\xAC.bmp"s},
                    CarriedCase{"astral", "\xF0\x9F\x98\x80", "\0\xF0\x9F\x98\x80"s},
                    CarriedCase{"lone_surrogate_form", "\xED\xA0\xBD", "\0\xED\xA0\xBD"s},
                    CarriedCase{"broken_byte",
                                "a\xFF"
                                "b",
                                "a\0\x01\xFF"
                                "b"s},
                    CarriedCase{"broken_lead_before_a_character", "\xC3\xC2\xA9", "\0\x01\xC3\xA9"s},
                    CarriedCase{"cut_sequence", "a\xE4\xB8", "a\0\x01\xE4\0\x01\xB8"s},
                    CarriedCase{"nul", "a\0b"s, "a\0\x01\0b"s}),
    [](const testing::TestParamInfo<CarriedCase>& info) { return std::string(info.param.name); });

TEST(Cp1252, ACutNeverSplitsACarriedCharacter) {
    const std::string ansi = platform::AnsiFromUtf8("ab\xE6\x97\xA5"
                                                    "c\xFF");
    EXPECT_EQ(ansi, "ab\0\xE6\x97\xA5"
                    "c\0\x01\xFF"s);
    std::vector<std::size_t> cuts;
    for (std::size_t limit = 0; limit <= ansi.size() + 1; ++limit)
        cuts.push_back(platform::WholeCharacters(ansi, limit));
    EXPECT_EQ(cuts, (std::vector<std::size_t>{0, 1, 2, 2, 2, 2, 6, 7, 7, 7, 10, 10}));
}

// What standard error is given: UTF-8 as it is, a name from control.ini (a Windows-1252 byte, a carried
// character, whose NUL ended the line where C printed it) as its UTF-8.
TEST(Cp1252, TextForDisplayIsUtf8) {
    for (const auto& [text, shown] : std::vector<std::pair<std::string, std::string>>{
             {"/tmp/plain.wav: no such sound file", "/tmp/plain.wav: no such sound file"},
             {"/tmp/caf\xC3\xA9.wav", "/tmp/caf\xC3\xA9.wav"},
             {"/tmp/caf\xE9.wav: not a wave file", "/tmp/caf\xC3\xA9.wav: not a wave file"},
             {platform::AnsiFromUtf8("/tmp/\xCE\xA9mega \xE6\x97\xA5.wav: x"),
              "/tmp/\xCE\xA9mega \xE6\x97\xA5.wav: x"},
             {"\x80 5", "\xE2\x82\xAC 5"},
             {"", ""}})
        EXPECT_EQ(platform::Utf8ForDisplay(text), shown) << text;
}

// Passwords keep to Windows-1252, whose bytes their encoding works on; values of a Unicode file may carry
// more, and no value a line break.
TEST(Cp1252, WhatAWidgetMayStore) {
    const QString greek = QString::fromUtf8("\xCE\xA9mega");
    EXPECT_EQ(platform::ToAnsi(greek), std::nullopt);
    EXPECT_EQ(platform::FromAnsi(platform::ToAnsiText(greek)), greek);
    EXPECT_EQ(platform::WhyUnstorable(greek, false, 254), platform::Unstorable::Character);
    EXPECT_EQ(platform::WhyUnstorable(greek, true, 254), std::nullopt);
    // The limit counts the bytes a value carries: a character outside Windows-1252 takes more than one.
    EXPECT_EQ(platform::WhyUnstorable(greek, true, 5), platform::Unstorable::TooLong);
    EXPECT_EQ(platform::WhyUnstorable(greek, true, 7), std::nullopt);
    EXPECT_EQ(platform::WhyUnstorable(QStringLiteral("abcde"), false, 5), std::nullopt);
    EXPECT_EQ(platform::WhyUnstorable(QStringLiteral("abcdef"), false, 5), platform::Unstorable::TooLong);
    for (bool wide : {false, true}) {
        EXPECT_EQ(platform::WhyUnstorable(QStringLiteral("a\nb.bmp"), wide, 254),
                  platform::Unstorable::LineBreak);
        EXPECT_EQ(platform::WhyUnstorable(QStringLiteral("a\rb.bmp"), wide, 254),
                  platform::Unstorable::LineBreak);
    }

    int pos = 0;
    platform::AnsiValidator ansiOnly(10), wide(10, nullptr, true);
    for (auto [text, narrowState, wideState] :
         std::vector<std::tuple<QString, QValidator::State, QValidator::State>>{
             {QStringLiteral("caf\u00e9"), QValidator::Acceptable, QValidator::Acceptable},
             {greek, QValidator::Invalid, QValidator::Acceptable},
             {QStringLiteral("a\nb"), QValidator::Invalid, QValidator::Invalid},
             {QString::fromUtf8("\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5"), QValidator::Invalid,
              QValidator::Invalid}}) { // twelve bytes of ANSI text
        QString input = text;
        EXPECT_EQ(ansiOnly.validate(input, pos), narrowState) << input.toStdString();
        EXPECT_EQ(wide.validate(input, pos), wideState) << input.toStdString();
    }
}

} // namespace
