#include "common/Random.h"

#include <cstdint>
#include <cstring>

namespace {
std::uint32_t state = 0x50000; // 24-bit state of a linear congruential generator
}

void Randomize(double seed) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seed, sizeof bits);
    std::uint32_t high = static_cast<std::uint32_t>(bits >> 32) ^ static_cast<std::uint32_t>(bits);
    std::uint32_t mixed = (high ^ (high >> 16)) & 0xFFFF;
    state = (state & 0xFF00FFu) ^ (mixed << 8);
    state &= 0xFFFFFF;
}

float Rnd() {
    state = (state * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state) / 16777216.0f;
}
