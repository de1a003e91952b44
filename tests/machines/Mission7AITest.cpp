// The asphalt level's script: each asphalted road piece reports the count before it, and the call
// after the last piece completes the level.
#include "../shell/LevelSceneFixture.h"
#include "machines/Mission7AI.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

class Mission7AITest : public LevelSceneFixture {};

TEST_F(Mission7AITest, EachPieceMovesTheBarAndTheLastFillsItAndCompletesTheLevel) {
    Preferences::Instance().SetLevel(2);
    LoadHud();
    auto* m7 = Find("Level2")->Add<Mission7AI>();
    m7->total = 3;
    Step(2);
    EXPECT_EQ(Mission7AI::instance.Get(), m7);
    auto* gm = Get<GameManager>("Managers");
    auto completed = [&] { return State(gm, "isCompleted").get<bool>(); };
    // Each report counts the piece just done; the last one fills the bar, which completes the level.
    for (const char* shown : {"33.3%", "66.7%"}) {
        m7->Mission7Done();
        EXPECT_EQ(Get<Text>("Canvas/HUD/Progress/Text")->text, shown);
        Step(1);
        EXPECT_FALSE(completed()) << shown;
    }
    m7->Mission7Done();
    EXPECT_EQ(Get<Text>("Canvas/HUD/Progress/Text")->text, "100.0%");
    Step(1);
    EXPECT_TRUE(completed());
    EXPECT_EQ(State(m7, "current"), 3);
    m7->Mission7Done();  // past the end: completing again is ignored
    EXPECT_TRUE(completed());
}

TEST_F(Mission7AITest, WithoutATotalTheFirstPieceCompletesTheLevel) {
    Preferences::Instance().SetLevel(2);
    LoadHud();
    auto* m7 = Find("Level2")->Add<Mission7AI>();
    Step(2);
    m7->Mission7Done();
    EXPECT_TRUE(State(Get<GameManager>("Managers"), "isCompleted").get<bool>());
}

}  // namespace
}  // namespace bm::test
