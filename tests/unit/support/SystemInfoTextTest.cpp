/*
 * Checks the system information texts at three levels: formatting of raw values, reading those
 * values from the platform, and the finished list of lines. The formatting functions are pure, so
 * they take the edge cases; the other two tests rely on the values the fake platform starts with.
 */
#include "support/SystemInfoText.h"
#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfoText, FormattingTable) {
    EXPECT_EQ(FormatCpuType(0), "Other");
    EXPECT_EQ(FormatCpuType(0x0020 | 0x0400), "Other") << "no processor bits";
    // Several processor bits may be set at once, and the highest one decides.
    EXPECT_EQ(FormatCpuType(0x0002), "286");
    EXPECT_EQ(FormatCpuType(0x0004 | 0x0002), "386");
    EXPECT_EQ(FormatCpuType(0x0008 | 0x0004 | 0x0002), "486");
    // DOS keeps its version in the upper word with the major number in the high byte: 0x06 and
    // 0x16 give 6 and 22. Windows, below, has the major number in the low byte: 0x0A03 gives 3 and
    // 10.
    EXPECT_EQ(FormatDosVersion(0x0616u << 16), "6.22");
    EXPECT_EQ(FormatDosVersion(0x0500u << 16), "5.0");
    EXPECT_EQ(FormatWindowsVersion(0x0A03), "3.10");
    EXPECT_EQ(FormatWindowsVersion(0x5F03), "3.95");
    EXPECT_EQ(FormatPercent(76), "76%");
    // Bytes are rounded to the nearest thousand, not to 1024: 1000600 becomes 1,001. A result of 0
    // prints no digit, which leaves a bare "K".
    EXPECT_EQ(FormatFreeHeap(499), "K");
    EXPECT_EQ(FormatFreeHeap(999499), "999K");
    EXPECT_EQ(FormatFreeHeap(1000600), "1,001K");
    EXPECT_EQ(FormatFreeHeap(12345678), "12,346K");
    EXPECT_EQ(FormatFreeHeap(4294967295u), "4,294,967K");
    EXPECT_EQ(FormatCoprocessor(0x0400), "Yes");
    EXPECT_EQ(FormatCoprocessor(0), "No");
    EXPECT_EQ(FormatWindowsMode(0x0020), "Enhanced");
    EXPECT_EQ(FormatWindowsMode(0x0010), "Standard");
    EXPECT_EQ(FormatWindowsMode(0), "Standard");
}

TEST(SystemInfoText, ReadFromTheServices) {
    fake::Installed f;
    EXPECT_EQ(CpuTypeText(), "486");
    EXPECT_EQ(DosVersionText(), "6.22");
    EXPECT_EQ(WindowsVersionText(), "3.10");
    EXPECT_EQ(FreeSystemResourcesText(), "70%");
    EXPECT_EQ(FreeGdiText(), "80%");
    EXPECT_EQ(FreeUserResourcesText(), "90%");
    EXPECT_EQ(FreeHeapText(), "12,346K");
    EXPECT_EQ(CoprocessorText(), "Yes");
    EXPECT_EQ(WindowsModeText(), "Enhanced");
}

// Compares the whole list, so labels and order are pinned along with the values.
TEST(SystemInfoText, TheNineLinesInTheirOrder) {
    fake::Installed f;
    f.sys.winFlags = 0x0004; // a 386 in standard mode, without a coprocessor
    EXPECT_EQ(SystemInfoLines(),
              (std::vector<std::string>{"CPU: 386", "DOS Version: 6.22", "Free GDI: 80%",
                                        "Free Heap: 12,346K", "Free System Resources: 70%",
                                        "Free User Resources: 90%", "Math Coprocessor: No",
                                        "Windows Version: 3.10", "Windows Mode: Standard"}));
}

} // namespace
