/*
 * Checks number parsing, rounding and random draws on fixed inputs and seeds, so a failure can be
 * repeated.
 */
#include "common/Numbers.h"
#include "common/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Val, TheNumberATextBeginsWith) {
    struct Case {
        const char* text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "3.2.1" gives 3.2, and
    // "- 3" gives 0 because a blank follows the sign.
    for (Case c : {Case{"12", 12}, Case{"  7abc", 7}, Case{"-3", -3}, Case{"+4", 4}, Case{"1.5", 1.5},
                   Case{".25", 0.25}, Case{"abc", 0}, Case{"", 0}, Case{"- 3", 0}, Case{"3.2.1", 3.2}})
        EXPECT_DOUBLE_EQ(Val(c.text), c.value) << c.text;
}

TEST(CInt, HalvesToEvenAndClamped) {
    // A half goes to the even neighbour, so 2.5 and 3.5 round to 2 and 4.
    EXPECT_EQ(CInt(2.5), 2);
    EXPECT_EQ(CInt(3.5), 4);
    EXPECT_EQ(CInt(-2.5), -2);
    EXPECT_EQ(CInt(1.4), 1);
    // Values out of range stop at the 16-bit limits, or the 32-bit ones for CLng.
    EXPECT_EQ(CInt(1e9), 32767);
    EXPECT_EQ(CInt(-1e9), -32768);
    EXPECT_EQ(CLng(1e12), 2147483647);
    EXPECT_EQ(CLng(16777215), 16777215);
}

// The generator's state is its user's: numbers drawn from one state do not move another.
TEST(Rnd, EachStateDrawsItsOwnSequence) {
    RandomState alone, first, second;
    for (RandomState* r : {&alone, &first, &second}) Randomize(*r, 4242.5);
    std::vector<float> expected, interleaved;
    for (int i = 0; i < 5; ++i) expected.push_back(Rnd(alone));
    for (int i = 0; i < 5; ++i) {
        interleaved.push_back(Rnd(first));
        Rnd(second);
    }
    EXPECT_EQ(interleaved, expected);
}

TEST(Rnd, UniformInTheUnitInterval) {
    RandomState random;
    Randomize(random, 12345.67);
    int buckets[4] = {};
    for (int i = 0; i < 40000; ++i) {
        float r = Rnd(random);
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        ++buckets[static_cast<int>(r * 4)];
    }
    // Each quarter should get about 10000 of the 40000 draws.
    for (int b : buckets) EXPECT_NEAR(b, 10000, 600);
}

} // namespace
