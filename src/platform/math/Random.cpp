/*
 * Draws every number from one engine created on first use, so results depend on the seed and the
 * order of calls.
 */
#include "platform/math/Random.h"

#include <random>

namespace bm {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 e(12345);
    return e;
}
}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }
float Random::Range(float min, float max) {
    return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine());
}
int Random::Range(int min, int max) {
    // An empty or reversed range gives min and leaves the engine untouched.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}
float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace bm
