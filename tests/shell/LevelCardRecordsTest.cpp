// The level-selection cards show each level's best stars and best time from the store.
#include <gtest/gtest.h>

#include "../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Store.h"
#include "platform/ui/Text.h"
#include "shell/LevelCardRecords.h"
#include "shell/LevelRecord.h"

namespace bm::test {
namespace {

// Stores records for three levels, loads the main menu scene and compares its cards with them. One
// table drives both halves, the writing and the checking. The records go into the store before the
// scene loads and runs its first frame, because nothing is written afterwards.
class LevelCardRecordsTest : public HeadlessTest {};

TEST_F(LevelCardRecordsTest, EachCardLightsItsBestStarsAndShowsItsBestTime) {
    const struct {
        int level, stars, best;
        const char* line;
    } cards[] = {
        {1, 3, 47, "Best 0:47"}, {2, 1, 130, "Best 2:10"}, {3, 0, 0, ""},  // never completed
    };
    for (const auto& c : cards) {
        // Zeros are skipped, so level 3 is tested with absent keys rather than with stored zeros.
        if (c.stars) Store::Instance().SetInt(LevelRecord::StarsKey(c.level), c.stars);
        if (c.best) Store::Instance().SetInt(LevelRecord::BestTimeKey(c.level), c.best);
    }
    Store::Instance().SetInt("levelUnlock", 3);
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    std::string error;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("MainMenu", &error)) << error;
    Step();
    for (const auto& c : cards) {
        const std::string card = "Canvas/LevelSelection/Levels/Level" + std::to_string(c.level);
        SCOPED_TRACE(card);
        EXPECT_EQ(Find(card + "/Best")->Find<Text>()->text, c.line);
        for (int s = 1; s <= 3; ++s) {
            const Color color = Find(card + "/Stars/Star" + std::to_string(s))->Find<Text>()->color;
            // Level 2 has one star, so star 1 must be lit and stars 2 and 3 unlit. Alpha is left
            // out of the comparison.
            const Color want = s <= c.stars ? LevelRecord::kLit : LevelRecord::kUnlit;
            EXPECT_TRUE(color.r == want.r && color.g == want.g && color.b == want.b) << "star " << s;
        }
    }
}

}  // namespace
}  // namespace bm::test
