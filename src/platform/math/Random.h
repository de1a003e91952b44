#pragma once
#include <cstdint>

namespace bm {

/// The engine's uniform random numbers. Seeded once per run (a setting or the clock); the
/// headless runner seeds it with a fixed value so runs repeat.
class Random {
public:
    static void Seed(uint64_t seed);
    /// Uniform float in [min, max].
    static float Range(float min, float max);
    /// Uniform int in [min, max) (max excluded, as the level scripts expect of integer ranges).
    static int Range(int min, int max);
    /// Uniform float in [0, 1].
    static float Value();
};

}  // namespace bm
