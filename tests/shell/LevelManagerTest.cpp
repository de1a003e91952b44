// Level set-up: which level root is played and where the player starts.
#include "LevelSceneFixture.h"
#include "platform/core/Transform.h"
#include "shell/LevelManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

// Checks what the first frame after loading does with the stored level number. The tests store a
// level, load the HUD scene, adjust the manager's fields where needed and then step once; the
// set-up runs in that step, so the fields have to be set before it. Results are read from the
// level roots, the truck's transform, the log and the store.
class LevelManagerTest : public LevelSceneFixture {
protected:
    void ExpectOnlyLevelActive(int level) {
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(Active("Level" + std::to_string(i)), i == level) << "Level" << i;
    }
};

TEST_F(LevelManagerTest, StoredLevelActivatesItsRootAndPlacesThePlayerAtItsSpawn) {
    Preferences::Instance().SetLevel(2);
    LoadHud();
    // Level 0 matches no root in the helper's loop, so this expects all three to be inactive
    // before the first frame.
    ExpectOnlyLevelActive(0);
    Step(1);
    ExpectOnlyLevelActive(2);
    Transform* truck = Find("Truck")->transform();
    EXPECT_EQ(truck->position(), Vector3(20, 0, 0));
    EXPECT_NEAR(truck->euler().y, 180, 1e-3);
    EXPECT_TRUE(Log::Contains("level 2"));
}

TEST_F(LevelManagerTest, WithoutRespawnThePlayerStaysWhereTheSceneHasIt) {
    Preferences::Instance().SetLevel(1);
    LoadHud();
    Get<LevelManager>("Managers")->respawnPlayer = false;
    Step(1);
    ExpectOnlyLevelActive(1);
    EXPECT_EQ(Find("Truck")->transform()->position(), Vector3(5, 0, 5));
}

TEST_F(LevelManagerTest, TestSwitchPlaysItsLevelAndStoresIt) {
    Preferences::Instance().SetLevel(1);
    LoadHud();
    auto* lm = Get<LevelManager>("Managers");
    lm->testLevel = true;
    lm->testLevelNum = 3;
    Step(1);
    ExpectOnlyLevelActive(3);
    EXPECT_EQ(Store::Instance().GetInt("level"), 3);
    EXPECT_EQ(State(lm, "curLevel"), 3);
}

TEST_F(LevelManagerTest, DamagedStoredLevelStartsLevelOneAndSaysSo) {
    // The cases lie on both sides of 1..3, with 0 and 4 just outside its ends.
    for (int stored : {0, -7, 4, 1000}) {
        SCOPED_TRACE(stored);
        // Emptied so that the messages found below come from this pass.
        Log::Clear();
        Store::Instance().SetInt("level", stored);
        LoadHud();
        Step(1);
        ExpectOnlyLevelActive(1);
        EXPECT_TRUE(Log::Contains("stored level " + std::to_string(stored) + " is outside 1..3, starting level 1"));
        // The repaired number is also what Preferences gives from now on, not just what this scene
        // plays.
        EXPECT_EQ(Preferences::Instance().Level(), 1);
        EXPECT_EQ(Find("Truck")->transform()->position(), Vector3(10, 0, 0));
        EXPECT_TRUE(Log::Contains("level 1"));
    }
}

}  // namespace
}  // namespace bm::test
