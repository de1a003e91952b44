// Piece counters of the fence levels: level 1 completes at its last section, level 6 finishes an
// objective and swaps the load's fence part.
#include "FenceSceneFixture.h"
#include "missions/MissionAI.h"
#include "tasks/PlacingPalet.h"

namespace bm::test {
namespace {

class Mission1AITest : public FenceSceneFixture {
protected:
    static int Lines(const std::string& text) {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.message == text;
        return n;
    }
};

TEST_F(Mission1AITest, CountsActiveFencesAndCompletesTheLevelAtTheLast) {
    struct Case {
        int fences;
        std::vector<std::string> shown;  // progress after each report before the last
    };
    for (const Case& c : {Case{4, {"25.0%", "50.0%", "75.0%"}}, Case{1, {}}, Case{0, {}}}) {
        SCOPED_TRACE(c.fences);
        std::vector<Json> sites;
        for (int i = 0; i < c.fences; ++i) sites.push_back(Site("S" + std::to_string(i), 10.0f * i));
        sites.push_back(Site("Hidden", -50, 3, false));  // an inactive site is not counted
        Load(1, sites);
        Mission1AI* m = Mission1AI::instance.Get();
        ASSERT_EQ(m, Get<Mission1AI>("Scripts"));
        EXPECT_EQ(State(m, "total"), c.fences);
        for (const std::string& text : c.shown) {
            m->Mission1Done();
            EXPECT_EQ(Progress(), text);
            EXPECT_FALSE(Completed());
        }
        const std::string before = Progress();
        m->Mission1Done();  // the last one (or, with nothing to count, the first) ends the level
        // The bar is full as the level completes (with nothing to count it is left alone).
        EXPECT_EQ(Progress(), c.fences > 0 ? std::string("100.0%") : before);
        EXPECT_TRUE(Completed());
        m->Mission1Done();  // further reports ask again, and are ignored
        EXPECT_EQ(Lines("Level Complete Fun"), 1);
    }
}

TEST_F(Mission1AITest, Mission6FinishesThePassSwapsTheFencePartAndCountsAgain) {
    Load(2, {Site("A", 0), Site("B", 10)});
    Mission6AI* m = Mission6AI::instance.Get();
    MissionAI* mission = MissionAI::instance.Get();
    EXPECT_EQ(State(m, "total"), 2);
    m->Mission6Done();
    // One of this round's two sites, in the first of the controller's two rounds: the bar counts
    // both rounds together.
    EXPECT_EQ(Progress(), "25.0%");
    EXPECT_EQ(State(mission, "currentObjective"), 0);
    m->Mission6Done();
    EXPECT_EQ(State(mission, "currentObjective"), 1);
    EXPECT_EQ(Get<PlacingPalet>("Load")->placingPrefab.Get(), Find("Second"));
    EXPECT_TRUE(Find("Arrow")->active());
    EXPECT_GE(LogIndex("Mission Done From_____"), 0);
    m->Mission6Done();  // past the end: each report finishes the next objective
    EXPECT_EQ(State(mission, "currentObjective"), 2);

    Find("Sites/A")->tag = "Untagged";
    m->StartAgain();
    EXPECT_EQ(State(m, "total"), 1);
    EXPECT_EQ(State(m, "current"), 0);
}

}  // namespace
}  // namespace bm::test
