#pragma once
// Uniform random numbers from one seeded generator, so that a run with the same seed and
// inputs is the same run. The mapping to ranges is our own, not the standard library's,
// so results do not change between compilers.
#include <cstdint>

namespace spin {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t next();  // 64 random bits
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    // Uniform float in [0, 1).
    float value();
    // Uniform float in [min, max].
    float range(float min, float max) { return min + (max - min) * value(); }

private:
    uint64_t state_[4] = {};
};

}  // namespace spin
