#include "password/PasswordStore.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Vectors worked out by hand from the encoding's steps (codes in hex; "x^k" is XorIfSafe with key k):
//   "A"  (n = 1): 41^01 = 40 '@', 40^2A = 6A 'j'                              -> "j"
//   "AB" (n = 2): forward  s1 = 41^02 = 43, 43^2A = 69 'i'
//                          s2 = 42^02 = 40, 40^01 = 41, 41^69 = 28 '('
//                 backward s2 = 28^02 = 2A, 2A^2A = 00 is unsafe: stays 2A '*'
//                          s1 = 69^02 = 6B, 6B^00 = 6B, 6B^2A = 41 'A'         -> "A*"
//   "ZZ" (n = 2): forward  s1 = 5A^02 = 58, 58^2A = 72 'r'
//                          s2 = 5A^02 = 58, 58^01 = 59, 59^72 = 2B '+'
//                 backward s2 = 2B^02 = 29, 29^2A = 03 is unsafe: stays 29 ')'
//                          s1 = 72^02 = 70, 70^00 = 70, 70^29 = 59 'Y'         -> "Y)"
//   "="  (n = 1): 3D^01 = 3C '<', 3C^2A = 16 is unsafe: stays 3C               -> "<"
TEST(EncodePassword, HandDerivedVectors) {
    EXPECT_EQ(EncodePassword(""), "");
    EXPECT_EQ(EncodePassword("A"), "j");
    EXPECT_EQ(EncodePassword("a"), "j");
    EXPECT_EQ(EncodePassword("AB"), "A*");
    EXPECT_EQ(EncodePassword("ab"), "A*");
    EXPECT_EQ(EncodePassword("ZZ"), "Y)");
    EXPECT_EQ(EncodePassword("="), "<");
}

TEST(XorIfSafe, LeavesTheCodeWhenTheResultWouldBreakALine) {
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 256; ++c) {
            std::uint8_t code = static_cast<std::uint8_t>(c);
            XorIfSafe(static_cast<std::uint8_t>(k), code);
            const int r = c ^ k;
            const bool unsafe = r <= 0x20 || (r >= 0x7F && r <= 0x90) || (r >= 0x93 && r <= 0x9F) ||
                                r == '=' || r == '[' || r == ']';
            ASSERT_EQ(code, unsafe ? c : r) << k << " " << c;
        }
}

TEST(AnsiUpper, OneToOneOnCodePage1252) {
    EXPECT_EQ(AnsiUpper('a'), 'A');
    EXPECT_EQ(AnsiUpper('z'), 'Z');
    EXPECT_EQ(AnsiUpper('A'), 'A');
    EXPECT_EQ(AnsiUpper(0xE9), 0xC9); // é
    EXPECT_EQ(AnsiUpper(0xFE), 0xDE); // þ
    EXPECT_EQ(AnsiUpper(0xF7), 0xF7); // ÷ stays
    EXPECT_EQ(AnsiUpper(0xFF), 0xFF);
    EXPECT_EQ(AnsiUpper(0xDF), 0xDF); // ß has no capital of one byte
}

// Properties for any entry: the length is kept, case does not matter, and no byte that breaks an INI line
// appears unless it was already there after upper-casing and every step left it.
TEST(EncodePassword, PropertiesOnRandomEntries) {
    std::mt19937 random(7);
    const std::string allowed = [] {
        std::string s;
        for (int c = 0x21; c < 0x7F; ++c)
            if (c != '=' && c != '[' && c != ']') s.push_back(static_cast<char>(c));
        for (int c = 0xA0; c <= 0xFF; ++c) s.push_back(static_cast<char>(c));
        return s;
    }();
    for (int round = 0; round < 2000; ++round) {
        std::string plain(1 + random() % 40, ' ');
        for (char& c : plain) c = allowed[random() % allowed.size()];
        std::string lower = plain, upper = plain;
        for (char& c : upper) c = static_cast<char>(AnsiUpper(static_cast<std::uint8_t>(c)));
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        const std::string encoded = EncodePassword(plain);
        ASSERT_EQ(encoded.size(), plain.size());
        ASSERT_EQ(EncodePassword(lower), encoded);
        ASSERT_EQ(EncodePassword(upper), encoded);
        for (char ch : encoded) {
            const auto c = static_cast<std::uint8_t>(ch);
            ASSERT_FALSE(c <= 0x20 || (c >= 0x7F && c <= 0x90) || (c >= 0x93 && c <= 0x9F) || c == '=' ||
                         c == '[' || c == ']')
                << plain;
        }
    }
}

TEST(ReadStoredPassword, OnlyWhenProtectionIsTheInteger1) {
    struct Case {
        const char* protection; // nullptr: missing
        bool stored;
    };
    for (Case c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"2", false},
                   Case{" 1", true}, Case{"1x", true}, Case{"True", false}}) {
        fake::Installed f;
        f.sys.files["control.ini"] = "[ScreenSaver]\r\nPassword=A*\r\n";
        if (c.protection) f.sys.SetSetting("PWProtected", c.protection);
        EXPECT_EQ(ReadStoredPassword(), c.stored ? "A*" : "") << (c.protection ? c.protection : "missing");
    }
}

TEST(StorePassword, WritesTheSharedEntryEvenWhenEmpty) {
    fake::Installed f;
    StorePassword("A*");
    StorePassword("");
    EXPECT_EQ(f.sys.files["control.ini"], "[ScreenSaver]\r\nPassword=\r\n");
}

TEST(StorePassword, AnEncodedFormInItsOwnQuotesComesBackWhole) {
    struct Case {
        const char* plain;
        const char* encoded;
        const char* line;
    };
    for (Case c : {Case{"exmx", "'Hz'", "Password=''Hz''"}, Case{"axix", "'Lz'", "Password=''Lz''"},
                   Case{"ab", "A*", "Password=A*"}}) {
        fake::Installed f;
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
        ASSERT_EQ(EncodePassword(c.plain), c.encoded);
        StorePassword(EncodePassword(c.plain));
        EXPECT_NE(f.sys.files["control.ini"].find(std::string(c.line) + "\r\n"), std::string::npos)
            << f.sys.files["control.ini"];
        EXPECT_EQ(ReadStoredPassword(), EncodePassword(c.plain)) << c.plain;
    }
    // Double quotes the same way; a lone quote or quotes that differ are stored as they are.
    for (std::string encoded : {"\"a\"", "'", "'a\""}) {
        fake::Installed f;
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
        StorePassword(encoded);
        EXPECT_EQ(ReadStoredPassword(), encoded);
    }
}

} // namespace
