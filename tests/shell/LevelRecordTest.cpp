// A completed level's stars, by the share of its countdown left or, without one, by the time it took.
#include <gtest/gtest.h>

#include "shell/LevelRecord.h"

namespace bm::test {
namespace {

TEST(LevelRecordTest, StarsFollowTheShareOfTheCountdownLeftOrTheTimeTaken) {
    const struct {
        bool timed;
        float left, countdown, taken;
        int stars;
    } cases[] = {
        {true, 36, 90, 54, 3},     // 40 % left: three
        {true, 35.9f, 90, 54, 2},  // just under
        {true, 18, 90, 72, 2},     // 20 % left: two
        {true, 17.9f, 90, 72, 1},  // just under
        {true, 0, 90, 90, 1},      // the last moment still earns one
        {true, -3, 90, 93, 1},     // a countdown read past zero
        {true, 25, 0, 10, 1},      // a countdown of nothing: no share to earn
        {false, 0, 0, 75, 3},      // without a countdown: 75 s or less, three
        {false, 0, 0, 75.1f, 2},   // up to 120 s, two
        {false, 0, 0, 120, 2},    {false, 0, 0, 400, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LevelRecord::StarsFor(c.timed, c.left, c.countdown, c.taken, 0.4f, 0.2f, 75, 120), c.stars)
            << (c.timed ? "timed" : "untimed") << " left " << c.left << " of " << c.countdown << ", taken " << c.taken;
}

TEST(LevelRecordTest, KeysAndClockAreTheLevelsOwn) {
    EXPECT_EQ(LevelRecord::StarsKey(7), "stars7");
    EXPECT_EQ(LevelRecord::BestTimeKey(15), "bestTime15");
    EXPECT_EQ(LevelRecord::Clock(83), "1:23");
    EXPECT_EQ(LevelRecord::Clock(5), "0:05");
    EXPECT_EQ(LevelRecord::Clock(-4), "0:00");
}

}  // namespace
}  // namespace bm::test
