// PCG32 (XSH RR) and range mapping by 64-bit multiply-shift.
#include "rules/random.h"

namespace rules {

// Numbers derive from next(), which advances the shared state, so a replay needs the same calls in
// the same order; an empty integer range draws nothing.
void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined when rot is 0, into 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // A draw of 2147483648 with span 6 gives offset 3.
    return static_cast<int>(min + static_cast<std::int64_t>((next() * span) >> 32));
}

// 24 bits fit a float exactly, so the largest draw gives 1.
float Random::value() { return static_cast<float>(next() >> 8) / static_cast<float>((1u << 24) - 1); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace rules
