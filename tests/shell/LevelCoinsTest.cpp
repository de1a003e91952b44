// A completed level's coins: by the whole seconds left on its countdown, a fixed amount without one.
#include <gtest/gtest.h>

#include <limits>

#include "shell/LevelCoins.h"

namespace bm::test {
namespace {

TEST(LevelCoinsTest, CoinsCountTheWholeSecondsLeftOrAreFixedWithoutACountdown) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        bool timed;
        float left;
        int coins;
    } cases[] = {
        {true, 79.2f, 50 + 2 * 79},  // whole seconds only
        {true, 0.9f, 50},            // under a second: the base
        {true, -2, 50},              // past zero counts as none
        {true, nan, 50},             // nothing readable either
        {false, 40, 100},            // no countdown: the fixed amount, whatever is left
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelCoins::CoinsFor(c.timed, c.left, 50, 2, 100), c.coins)
            << (c.timed ? "timed" : "untimed") << " with " << c.left << " s left";
}

}  // namespace
}  // namespace bm::test
