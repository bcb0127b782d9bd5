// The random generator: uniform over [0, 1), seeded from the time of day. Its state is a value that its
// user keeps (the saver keeps one), so that no run or test sees another's numbers.
#pragma once

#include <cstdint>

struct RandomState {
    std::uint32_t bits = 0x50000; // 24-bit state of a linear congruential generator
};

// Mixes `seed` into the generator's state, as Randomize does: the same seed twice does not repeat values.
void Randomize(RandomState& random, double seed);
// The next value in [0, 1).
float Rnd(RandomState& random);
