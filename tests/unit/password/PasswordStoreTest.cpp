#include "password/PasswordStore.h"
#include "platform/profile/ProfileFiles.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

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
    EXPECT_TRUE(StorePassword("A*"));
    EXPECT_TRUE(StorePassword(""));
    EXPECT_EQ(f.sys.files["control.ini"], "[ScreenSaver]\r\nPassword=\r\n");
}

TEST(StorePassword, SaysWhenThePasswordWasNotWritten) {
    fake::Installed f;
    f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A*\r\n";
    f.sys.failWrites = true;
    const platform::Status stored = StorePassword(EncodePassword("new"));
    EXPECT_FALSE(stored.ok());
    EXPECT_EQ(stored.reason(), "/fake/windows/control.ini: Read-only file system");
    EXPECT_EQ(ReadStoredPassword(), "A*") << "the old password still applies";
}

// A reader trims blanks at a value's ends and takes one pair of matching quotes off it: an encoded form
// that begins or ends so is stored inside one more pair of quotes, and comes back whole.
TEST(StorePassword, AnEncodedFormWithBlanksOrQuotesAtItsEndsComesBackWhole) {
    struct Case {
        const char* plain;
        const char* line;
    };
    for (Case c : {Case{"exmx", "Password=\"'Hz'\""}, Case{"axix", "Password=\"'Lz'\""},
                   Case{"ab", "Password=A*"}, Case{"the quick brown fox jumps over the lazy ", nullptr}}) {
        fake::Installed f;
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
        const std::string encoded = EncodePassword(c.plain);
        ASSERT_TRUE(StorePassword(encoded));
        const std::string line = c.line ? std::string(c.line) : "Password=\"" + encoded + "\"";
        EXPECT_NE(f.sys.files["control.ini"].find("\r\n" + line + "\r\n"), std::string::npos)
            << f.sys.files["control.ini"];
        EXPECT_EQ(ReadStoredPassword(), encoded) << c.plain;
        EXPECT_TRUE(MatchesStoredPassword(c.plain));
    }
    EXPECT_EQ(EncodePassword("the quick brown fox jumps over the lazy ").back(), ' ')
        << "a natural passphrase whose encoded form ends in a blank";
    // Double quotes the same way; a lone quote or quotes that differ are stored as they are.
    for (std::string encoded : {"\"a\"", "'", "'a\""}) {
        fake::Installed f;
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
        ASSERT_TRUE(StorePassword(encoded));
        EXPECT_EQ(ReadStoredPassword(), encoded);
    }
}

// Random passwords that start with a blank, many of whose encoded forms start or end with one: every one is
// accepted after it was stored, by the store's reader and by the profile files' own, from the file the store
// wrote.
TEST(StorePassword, RandomPasswordsWithBlanksAtTheirEndsRoundTrip) {
    std::mt19937 random(18);
    const std::string letters = [] {
        std::string s = " ";
        for (int c = 0x21; c < 0x7F; ++c) s.push_back(static_cast<char>(c));
        for (int c = 0xA0; c <= 0xFF; ++c) s.push_back(static_cast<char>(c));
        return s;
    }();
    TempDir dir;
    ScopedEnv windir("VEMOSSS_WINDIR", dir.path());
    fake::Installed f;
    int edged = 0;
    for (int round = 0; round < 15000; ++round) {
        std::string plain(29 + random() % 5, ' ');
        for (char& c : plain) c = letters[random() % letters.size()];
        plain.front() = ' ';
        const std::string encoded = EncodePassword(plain);
        edged += encoded.front() == ' ' || encoded.back() == ' ';
        f.sys.files["control.ini"] = "[Screen Saver.Vemo's]\r\nPWProtected=1\r\n";
        ASSERT_TRUE(StorePassword(encoded));
        ASSERT_EQ(ReadStoredPassword(), encoded) << plain;
        ASSERT_TRUE(MatchesStoredPassword(plain)) << plain;
        if (round % 50 == 0) {
            dir.Write("control.ini", f.sys.files["control.ini"]);
            platform::ProfileFiles files; // a reader of its own: the file may change within a clock tick
            char buffer[255];
            int n = files.GetPrivateProfileString("ScreenSaver", "Password", "", buffer, sizeof buffer,
                                                  "control.ini");
            ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(n)), encoded) << plain;
        }
    }
    EXPECT_GT(edged, 1500) << "the sweep reaches forms with blanks at their ends";
}

} // namespace
