/*
 * Checks the profile functions that work on text in memory, without touching a file: one finds a
 * value, one returns the text with a single value changed, one turns a value into an integer.
 * Tables of named cases drive most of the tests. Each lookup case runs through both the direct
 * search and the prepared index, which must agree. Each assign case is read back through the
 * lookup, so the quoting done on writing has to undo exactly what the reader trims and unquotes.
 */
#include "platform/profile/ProfileText.h"

#include <gtest/gtest.h>

#include <cctype>

using platform::ProfileAssign;
using platform::ProfileInteger;
using platform::ProfileLookup;

namespace {

// An expected nullopt means that there is no such key, while "" means that the key is there with
// an empty value; the two must not be confused, because only a missing key lets a caller use its
// default. The text is a std::string so that it can hold NUL bytes.
struct LookupCase {
    const char* name;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

class ProfileLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(ProfileLookupTest, FindsWhatWindowsFinds) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(ProfileLookup(c.text, c.section, c.key), c.expected);
    const platform::ProfileIndex index(c.text);
    // Find answers with a null pointer for a missing key. It is turned into nullopt here, so that
    // one expected value serves both ways of searching.
    const std::string* indexed = index.Find(c.section, c.key);
    EXPECT_EQ(indexed ? std::optional<std::string>(*indexed) : std::nullopt, c.expected) << "prepared index";
}

// Speed stands here four times: 12, a commented-out 99, a later duplicate 7, and 3 in another
// section. Getting 12 therefore shows at once that the right section is searched, the comment
// skipped and the first entry taken.
const std::string kIni = "[boot]\r\nshell=progman.exe\r\n\r\n[Screen Saver.Vemo's]\r\nSpeed=12\r\n"
                         "  Method  =  Bounce  \r\n;Speed=99\r\nSound=\"C:\\ow.wav\"\r\nPicture='a b'\r\n"
                         "Empty=\r\nSpeed=7\r\n[Other]\r\nSpeed=3\r\n";

// Only the first section of a name counts, even for keys it lacks: in "[s] k=1 [s] k=2 j=3" a
// search for j finds nothing. One pair of matching quotes is removed, and an unmatched or lone
// quote stays part of the value. The case with a NUL gives its length, 12, because the string
// would otherwise end at that byte and the rest of the line would not be tested.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLookupTest,
    testing::Values(
        LookupCase{"plain", kIni, "Screen Saver.Vemo's", "Speed", "12"},
        LookupCase{"section_case", kIni, "screen saver.VEMO'S", "speed", "12"},
        LookupCase{"blanks_trimmed", kIni, "Screen Saver.Vemo's", "Method", "Bounce"},
        LookupCase{"double_quotes", kIni, "Screen Saver.Vemo's", "Sound", "C:\\ow.wav"},
        LookupCase{"single_quotes", kIni, "Screen Saver.Vemo's", "Picture", "a b"},
        LookupCase{"empty_value", kIni, "Screen Saver.Vemo's", "Empty", ""},
        LookupCase{"missing_key", kIni, "Screen Saver.Vemo's", "Mute", std::nullopt},
        LookupCase{"missing_section", kIni, "Nope", "Speed", std::nullopt},
        LookupCase{"key_in_other_section_only", kIni, "boot", "Speed", std::nullopt},
        LookupCase{"comment_is_not_a_key", "[s]\n;k=1\n", "s", ";k", std::nullopt},
        LookupCase{"lf_only", "[s]\nk=v\n", "s", "k", "v"},
        LookupCase{"cr_only", "[s]\rk=v\rj=w", "s", "j", "w"},
        LookupCase{"no_final_newline", "[s]\r\nk=last", "s", "k", "last"},
        LookupCase{"first_of_duplicate_sections", "[s]\nk=1\n[s]\nk=2\nj=3\n", "s", "j", std::nullopt},
        LookupCase{"unmatched_quote_kept", "[s]\nk=\"abc\n", "s", "k", "\"abc"},
        LookupCase{"lone_quote_kept", "[s]\nk=\"\n", "s", "k", "\""},
        LookupCase{"nul_ends_value", std::string("[s]\nk=ab\0cd\n", 12), "s", "k", "ab"},
        LookupCase{"high_bytes_passed_through", "[s]\nk=\xE9t\xE9\n", "s", "k", "\xE9t\xE9"},
        LookupCase{"section_with_blanks", "  [ s ]  \nk=v\n", "s", "k", "v"},
        LookupCase{"binary_junk", std::string("\x00\xff[\x01]\n=\n[s\n]]\n", 13), "s", "k", std::nullopt},
        // A section header runs to the last ']' of its line.
        LookupCase{"header_to_last_bracket", "[a[b]c]\nk=v\n", "a[b]c", "k", "v"},
        LookupCase{"header_not_to_first_bracket", "[a[b]c]\nk=v\n", "a[b", "k", std::nullopt},
        LookupCase{"bracket_inside_header", "[a]b]\nk=v\n", "a]b", "k", "v"},
        LookupCase{"text_after_last_bracket", "[a] ; note\nk=v\n", "a", "k", "v"},
        // Repeated names: the first one counts.
        LookupCase{"duplicate_key", "[s]\nk=1\nk=2\n", "s", "k", "1"},
        LookupCase{"duplicate_key_other_case", "[s]\nKey=1\nKEY=2\nkey=3\n", "s", "key", "1"},
        LookupCase{"duplicate_key_other_blanks", "[s]\n  k =1\nk=2\n", "s", "k", "1"},
        LookupCase{"duplicate_empty_first", "[s]\nk=\nk=2\n", "s", "k", ""},
        LookupCase{"duplicate_section_other_case", "[S]\nk=1\n[s]\nk=2\n", "s", "k", "1"},
        LookupCase{"duplicate_section_after_another", "[s]\nk=1\n[t]\nj=5\n[s]\nj=2\n", "s", "j",
                   std::nullopt},
        LookupCase{"same_key_in_two_sections", "[s]\nk=1\n[t]\nk=2\n", "t", "k", "2"}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

TEST(ProfileLookup, SurvivesAHugeLine) {
    // A value of 10 MiB stands before j, and j has no line break after it, so a line buffer of
    // fixed size or a search that gives up early would miss j or shorten k.
    std::string text = "[s]\nk=" + std::string(10 * 1024 * 1024, 'x') + "\nj=1";
    EXPECT_EQ(ProfileLookup(text, "s", "j"), "1");
    EXPECT_EQ(ProfileLookup(text, "s", "k")->size(), 10u * 1024 * 1024);
}

// before and after are whole texts, compared byte for byte, so a changed line ending or a lost
// blank anywhere in the file fails the case.
struct AssignCase {
    const char* name;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

class ProfileAssignTest : public testing::TestWithParam<AssignCase> {};

TEST_P(ProfileAssignTest, ChangesOnlyItsOwnLine) {
    const AssignCase& c = GetParam();
    platform::Result<std::string> after = ProfileAssign(c.before, c.section, c.key, c.value);
    // Stops here on a refused write, as only a successful result has a value to compare.
    ASSERT_TRUE(after) << after.reason();
    EXPECT_EQ(after.value(), c.after);
    // Catches a write that produces the expected line but would lose something when read, such as
    // a trailing blank stored without quotes.
    EXPECT_EQ(ProfileLookup(after.value(), c.section, c.key), c.value) << "reads back whole";
}

// Replacing keeps the line up to its '=' and swaps the rest: "  Speed = 5 " becomes "  Speed =9".
// A new key goes after the section's last entry, before the empty line that follows it, and a new
// section is set off by an empty line. Added lines use the ending the text already has, and \r\n
// where it has none. Since the reader removes one pair of quotes, "a" with its quotes is stored as
// ""a"", while 'a" has no matching pair and is stored bare.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileAssignTest,
    testing::Values(
        AssignCase{"replace_keeps_spelling_and_neighbours",
                   "; top\r\n[A]\r\n  Speed = 5 \r\nx=1\r\n[B]\r\ny=2", "a", "speed", "9",
                   "; top\r\n[A]\r\n  Speed =9\r\nx=1\r\n[B]\r\ny=2"},
        AssignCase{"new_key_after_last_entry", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v",
                   "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
        AssignCase{"new_key_in_last_section_without_newline", "[A]\nx=1", "A", "k", "v", "[A]\nx=1\nk=v\n"},
        AssignCase{"new_section_at_end", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        AssignCase{"new_section_without_final_newline", "[A]\nx=1", "B", "k", "", "[A]\nx=1\n\n[B]\nk=\n"},
        AssignCase{"empty_file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
        AssignCase{"empty_section_header_last", "[A]", "A", "k", "v", "[A]\r\nk=v\r\n"},
        AssignCase{"first_duplicate_wins", "[A]\nk=1\nk=2\n", "A", "K", "3", "[A]\nk=3\nk=2\n"},
        AssignCase{"cr_only_file", "[A]\rx=1\r", "A", "x", "2", "[A]\rx=2\r"},
        // Writing the value already stored leaves its line as it was spelt.
        AssignCase{"same_value_blanks_around_equals", "[A]\r\nSpeed = 12\r\n", "A", "Speed", "12",
                   "[A]\r\nSpeed = 12\r\n"},
        AssignCase{"same_value_trailing_blanks", "[A]\r\nMethod=Bounce  \r\n", "A", "method", "Bounce",
                   "[A]\r\nMethod=Bounce  \r\n"},
        AssignCase{"same_value_tabs", "[A]\nMute\t=\tTrue\n", "A", "Mute", "True", "[A]\nMute\t=\tTrue\n"},
        AssignCase{"same_value_in_quotes", "[A]\nPicture2=\"/tmp/a.bmp\"\n", "A", "Picture2", "/tmp/a.bmp",
                   "[A]\nPicture2=\"/tmp/a.bmp\"\n"},
        AssignCase{"same_empty_value", "[A]\nk = \nj=1\n", "A", "k", "", "[A]\nk = \nj=1\n"},
        AssignCase{"same_value_first_of_duplicates", "[A]\nk= 1\nk=2\n", "A", "k", "1", "[A]\nk= 1\nk=2\n"},
        AssignCase{"other_value_of_a_duplicate", "[A]\nk= 1\nk=2\n", "A", "k", "2", "[A]\nk=2\nk=2\n"},
        // A value that a reader would trim or unquote goes inside one more pair of quotes.
        AssignCase{"trailing_blank", "[A]\nk=1\n", "A", "k", "lazy ", "[A]\nk=\"lazy \"\n"},
        AssignCase{"leading_blank", "[A]\n", "A", "k", " fox", "[A]\nk=\" fox\"\n"},
        AssignCase{"edge_tabs", "[A]\n", "A", "k", "\tx\t", "[A]\nk=\"\tx\t\"\n"},
        AssignCase{"only_blanks", "[A]\n", "A", "k", "  ", "[A]\nk=\"  \"\n"},
        AssignCase{"single_quotes_around", "[A]\n", "A", "k", "'Hz'", "[A]\nk=\"'Hz'\"\n"},
        AssignCase{"double_quotes_around", "[A]\n", "A", "k", "\"a\"", "[A]\nk=\"\"a\"\"\n"},
        AssignCase{"blank_inside_quotes", "[A]\n", "A", "k", "\" a \"", "[A]\nk=\"\" a \"\"\n"},
        AssignCase{"unmatched_quotes_as_they_are", "[A]\n", "A", "k", "'a\"", "[A]\nk='a\"\n"},
        AssignCase{"lone_quote_as_it_is", "[A]\n", "A", "k", "\"", "[A]\nk=\"\n"},
        AssignCase{"blanks_inside_as_they_are", "[A]\n", "A", "k", "a  b", "[A]\nk=a  b\n"},
        AssignCase{"stored_in_quotes_already", "[A]\nk=\" lazy \"\n", "A", "k", " lazy ",
                   "[A]\nk=\" lazy \"\n"}),
    [](const testing::TestParamInfo<AssignCase>& info) { return std::string(info.param.name); });

// A line break would add lines of its own (a section with an empty password, say); a NUL would cut the
// value. Such a write fails.
TEST(ProfileAssign, RefusesLineBreaksAndNuls) {
    const std::string before = "[ScreenSaver]\r\nPassword=A*\r\n[s]\r\nk=1\r\n";
    // The length is given because the text would otherwise end at the NUL and become a plain "a",
    // which is a value that may be written.
    const std::string nul("a\0b", 3);
    // The members are std::string rather than const char* so that the NUL reaches the function.
    struct Case {
        std::string section, key, value;
    };
    // Written as it stands, the first value would add a second ScreenSaver section with an empty
    // password. Breaks at the very end, a lone \r and breaks in the section or key names are
    // refused as well, since each of them would also start a new line.
    for (const Case& c :
         {Case{"s", "Picture", "/tmp/a\n[ScreenSaver]\nPassword=\n.bmp"}, Case{"s", "k", "a\rb"},
          Case{"s", "k", "a\r\n"}, Case{"s", "k", "\n"}, Case{"s", "k", nul}, Case{"s", "k\nj", "1"},
          Case{"s\r\n[t", "k", "1"}, Case{"s", nul, "1"}}) {
        platform::Result<std::string> after = ProfileAssign(before, c.section, c.key, c.value);
        EXPECT_FALSE(after) << c.section << "/" << c.key << "/" << c.value;
        EXPECT_FALSE(after.reason().empty());
        // The reason may end up in a message or log, so it must not carry the refused text. Only
        // the first case contains this piece of text, so that is the one this line really tests.
        EXPECT_EQ(after.reason().find("Password=\n"), std::string::npos) << "the value is not repeated";
    }
}

// Each write works on the result of the one before, so a write that damaged an earlier key would
// show in the second loop, which runs after all three are stored. The section is looked up in
// capitals to show that the case of its name does not matter.
TEST(ProfileAssign, ReadsBackWhatItWrote) {
    std::string text = "junk\r\n[Screen Saver.Vemo's]\r\n";
    for (const char* key : {"Speed", "Method", "Colour"})
        text = ProfileAssign(text, "Screen Saver.Vemo's", key, key).value();
    for (const char* key : {"Speed", "Method", "Colour"})
        EXPECT_EQ(ProfileLookup(text, "SCREEN SAVER.VEMO'S", key), key);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the line before the first section is still in front.
    EXPECT_EQ(text.rfind("junk\r\n", 0), 0u);
}

// The default of 7 comes back only for a value that is empty or all blanks. Text without a leading
// number, such as "abc", gives 0 instead.
struct IntegerCase {
    const char* value;
    int def;
    int expected;
};

class ProfileIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ProfileIntegerTest, ParsesLikeGetPrivateProfileInt) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(ProfileInteger(c.value, c.def), c.expected) << '"' << c.value << '"';
}

// Digits are read up to the first other character and the result keeps its low 32 bits: 4294967297
// is 2^32 + 1 and gives 1, 2147483648 wraps to the smallest int, and 0x100000010 leaves 0x10,
// which is 16. A leading zero does not mean octal, so "010" is ten. The smallest int is written as
// -2147483647 - 1 because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileIntegerTest,
    testing::Values(IntegerCase{"1", 7, 1}, IntegerCase{"", 7, 7}, IntegerCase{"   ", 7, 7},
                    IntegerCase{"0", 7, 0}, IntegerCase{" 12abc", 7, 12}, IntegerCase{"-3", 7, -3},
                    IntegerCase{"+3", 7, 3}, IntegerCase{"abc", 7, 0}, IntegerCase{"- 5", 7, 0},
                    IntegerCase{"--5", 7, 0}, IntegerCase{"12 34", 7, 12}, IntegerCase{"010", 7, 10},
                    IntegerCase{"1e3", 7, 1}, IntegerCase{"0x10", 7, 16}, IntegerCase{"0X1f", 7, 31},
                    IntegerCase{"-0x10", 7, -16}, IntegerCase{"0x", 7, 0}, IntegerCase{"0xg", 7, 0},
                    IntegerCase{"0xFFFFFFFF", 7, -1}, IntegerCase{"0x100000010", 7, 16},
                    IntegerCase{"2147483647", 7, 2147483647}, IntegerCase{"2147483648", 7, -2147483647 - 1},
                    IntegerCase{"-2147483648", 7, -2147483647 - 1}, IntegerCase{"4294967295", 7, -1},
                    IntegerCase{"4294967296", 7, 0}, IntegerCase{"4294967297", 7, 1},
                    IntegerCase{"-4294967297", 7, -1}, IntegerCase{"99999999999999", 7, 276447231}),
    [](const testing::TestParamInfo<IntegerCase>& info) {
        // Test names must be unique and may hold no signs or blanks. The index keeps apart values
        // that look alike once cleaned: "-3" and "+3" become "5__3" and "6__3".
        std::string name = std::to_string(info.index) + "_";
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can have.
        for (char c : std::string_view(info.param.value))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
