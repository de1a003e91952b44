// Level 8's counter: "Fence" objects minus one per pass, the bar per patch, and at the end of a
// pass the small pieces cleared, the objective finished and a new count begun.
#include "RoadSceneFixture.h"
#include "missions/Mission8AI.h"

namespace bm::test {
namespace {

class Mission8AITest : public RoadSceneFixture {
protected:
    void LoadWith(int fences) {
        std::vector<Json> objs = Tagged("F", "Fence", fences, false);
        objs.push_back({{"name", "Q0"}, {"components", Json::array()}});
        objs.push_back({{"name", "Q1"}, {"components", Json::array()}});
        objs.push_back(
            {{"name", "Scripts"},
             {"components", {{{"type", "Mission8AI"}, {"smallQuads", {{{"ref", "Q0"}}, {{"ref", "Q1"}}}}}}}});
        Load(objs);
    }
    int Current() { return State(Mission8AI::instance.Get(), "current").get<int>(); }
};

TEST_F(Mission8AITest, FiveFencesCountFourPatchesAPassAndTheBarRunsOnAcrossPasses) {
    LoadWith(5);
    EXPECT_EQ(State(Mission8AI::instance.Get(), "total"), 4);
    struct Case {
        const char* progress;
        int current, objective;
        bool piecesShown;
    };
    // Each patch is a quarter of its pass, and each pass one of the controller's three objectives,
    // so the bar only moves forward from one pass to the next.
    for (const Case& c : {Case{"8.3%", 1, 0, true}, Case{"16.7%", 2, 0, true}, Case{"25.0%", 3, 0, true},
                          Case{"33.3%", 0, 1, false},  // the pass ends: the controller's bar, 1 of 3 objectives
                          Case{"41.7%", 1, 1, false}}) {
        SCOPED_TRACE(c.progress);
        Mission8AI::instance->Mission8Done();
        EXPECT_EQ(Progress(), c.progress);
        EXPECT_EQ(Current(), c.current);
        EXPECT_EQ(Objective(), c.objective);
        EXPECT_EQ(Active("Q0") || Active("Q1"), c.piecesShown);
    }
}

TEST_F(Mission8AITest, ACountOfNoneFinishesEveryReport) {
    for (int fences : {0, 1}) {
        SCOPED_TRACE(fences);
        LoadWith(fences);
        Mission8AI::instance->Mission8Done();
        Mission8AI::instance->Mission8Done();
        EXPECT_EQ(Objective(), 2);
        EXPECT_EQ(Progress().find("inf"), std::string::npos);
        EXPECT_EQ(Progress().find("nan"), std::string::npos);
    }
}

}  // namespace
}  // namespace bm::test
