/*
 * Steps a 24-bit linear congruential generator and folds a double's bits into the upper 16 bits of
 * its state; dividing by 2^24 keeps results below 1.
 */
#include "common/Random.h"

#include <cstring>

void Randomize(RandomState& random, double seed) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    std::uint32_t high = static_cast<std::uint32_t>(bits >> 32) ^ static_cast<std::uint32_t>(bits);
    std::uint32_t mixed = (high ^ (high >> 16)) & 0xFFFF;
    random.bits = (random.bits & 0xFF00FFu) ^ (mixed << 8);
    random.bits &= 0xFFFFFF;
}

float Rnd(RandomState& random) {
    random.bits = (random.bits * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(random.bits) / 16777216.0f;
}
