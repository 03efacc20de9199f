// The game's own seedable random generator (PCG32) with its own range mapping, so a seed
// replays the same game with any standard library, on every platform and on the server.
#pragma once

#include <cstdint>

namespace rules {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5052494d41ull) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint32_t next();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Uniform float in [min, max].
    float range(float min, float max);
    // Uniform float in [0, 1].
    float value();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace rules
