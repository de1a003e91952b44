// Level 9's script: the painted-piece count with its bar one piece behind, and the light-pole
// sequence on its game-time timers (poles at 1-2 s and 4-5 s, the truck held until 6 s).
#include "RoadSceneFixture.h"
#include "missions/Mission9AI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"
#include "platform/packages/VehicleController.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"

namespace bm::test {
namespace {

// Builds a road level from two numbers, the road pieces and the light poles, and drives the
// level's script along two separate paths. Reports through Mission9Done move the progress bar and
// the objective, while PlaceAnimation starts timers that carry poles from the truck to their
// spots. A pole's place in the hierarchy shows how far the sequence has come, so the tests look
// poles up by full path and run game time between the checks. Both paths end by finishing an
// objective of the mission controller.
class Mission9AITest : public RoadSceneFixture {
protected:
    // `pieces` road pieces, `poles` poles on the truck and as many spots beside the road.
    void LoadWith(int pieces, int poles) {
        std::vector<Json> objs = Tagged("R", "ARoad", pieces);
        Json quads = Json::array(), onTruck = Json::array(), onRoad = Json::array(), truckPoles = Json::array(),
             spots = Json::array();
        for (int i = 0; i < pieces; ++i)
            quads.push_back({{"ref", "R" + std::to_string(i)}, {"component", "Transform"}});
        for (int i = 0; i < poles; ++i) {
            std::string n = std::to_string(i);
            // The poles start as children of the crane, so pole 0 is found at Crane/P0 until the
            // script moves it.
            truckPoles.push_back({{"name", "P" + n}, {"position", {0.2 * i, 1, 0}}, {"components", Json::array()}});
            // The spots are turned 90 degrees and stretched to twice the height, unlike the poles,
            // so copying only the position would fail the later checks.
            spots.push_back({{"name", "S" + n},
                             {"position", {5.0 + i, 0, 10.0 * i}},
                             {"euler", {0, 90, 0}},
                             {"scale", {1, 2, 1}},
                             {"components", Json::array()}});
            // Both lists are filled in the same order, which pairs pole i with spot i.
            onTruck.push_back({{"ref", "Crane/P" + n}, {"component", "Transform"}});
            onRoad.push_back({{"ref", "Spots/S" + n}, {"component", "Transform"}});
        }
        // The hook is away from where the poles start, so a pole with a local position near zero
        // under it has really been moved there.
        truckPoles.push_back({{"name", "Hook"}, {"position", {0, 4, 2}}, {"components", Json::array()}});
        objs.push_back({{"name", "Crane"},
                        {"position", {0, 0, -30}},
                        {"components",
                         {{{"type", "RigidBody"}, {"gravity", false}},
                          {{"type", "BoxCollider"}, {"size", {2, 1, 4}}},
                          {{"type", "VehicleController"}},
                          {{"type", "Animator"}, {"parameters", {{{"name", "PlaceLeft"}}, {{"name", "PlaceRight"}}}}}}},
                        {"children", truckPoles}});
        objs.push_back({{"name", "Spots"}, {"components", Json::array()}, {"children", spots}});
        objs.push_back({{"name", "Ground"}, {"components", Json::array()}});
        objs.push_back({{"name", "Scripts"},
                        {"components",
                         {{{"type", "Mission9AI"},
                           {"quads", quads},
                           {"lighPolesinTruck", onTruck},
                           {"lightPolesOnRoad", onRoad},
                           {"asphaltMaterial", {{"color", {0.1, 0.1, 0.1, 1}}}},
                           {"crane", {{"ref", "Crane"}}},
                           {"craneAnimator", {{"ref", "Crane"}, {"component", "Animator"}}},
                           {"hookTransform", {{"ref", "Crane/Hook"}, {"component", "Transform"}}},
                           {"groundPoleParent", {{"ref", "Ground"}, {"component", "Transform"}}}}}}});
        Load(objs);
    }
    Mission9AI* Script() { return Mission9AI::instance.Get(); }
    // Compares only the direct parent: a pole on the hook gives "Crane/Hook", not "Crane". A
    // missing pole and one with some other parent both give "?".
    std::string ParentOf(const std::string& pole) {
        Transform* t = Find(pole) ? Find(pole)->transform() : nullptr;
        for (const char* p : {"Crane/Hook", "Ground", "Crane"})
            if (t && t->parent() == Find(p)->transform()) return p;
        return "?";
    }
    // Held needs both signs at once, the driver's control off and the body locked on all axes.
    // Either one alone reads as not held.
    bool Held() {
        auto* v = Find("Crane")->Find<VehicleController>();
        return !v->canControl && Find("Crane")->Find<RigidBody>()->constraints == AxisLocks::All();
    }
    bool Swing(const char* side) { return Find("Crane")->Find<Animator>()->GetBool(side); }
};

TEST_F(Mission9AITest, ElevenPiecesFillTheFirstOfThreeObjectivesThenFinishIt) {
    LoadWith(11, 0);
    // The total is one less than the number of pieces, so ten reports fill the count and the
    // eleventh finishes the objective.
    EXPECT_EQ(State(Script(), "total"), 10);
    for (int i = 0; i < 11; ++i) {
        // Loading alone has already switched off the first child of the piece and given it the
        // scene's asphalt colour, before any report.
        EXPECT_FALSE(Find("R" + std::to_string(i))->transform()->Child(0)->gameObject()->active()) << i;
        EXPECT_NEAR(Find("R" + std::to_string(i))->Find<MeshRenderer>()->sharedMaterial()->color.r, 0.1f, 1e-4);
    }
    for (int i = 0; i < 10; ++i) {
        Script()->Mission9Done();
        // With 33 as the divisor, report 1 reads 3.0% and report 10 reads 30.3%, so the 33.3% of
        // the finishing report carries the bar on by one equal step.
        char want[16];
        // The pieces so far, this one included, of the eleven of the first objective of three.
        std::snprintf(want, sizeof want, "%.1f%%", 100.0 * (i + 1) / 33);
        EXPECT_EQ(Progress(), want) << "report " << i + 1;
        EXPECT_EQ(Objective(), 0);
    }
    Script()->Mission9Done();
    EXPECT_EQ(Objective(), 1);
    EXPECT_EQ(Progress(), "33.3%") << "the finishing report leaves the bar to the controller";
    Script()->Mission9Done();
    EXPECT_EQ(Objective(), 2) << "further reports finish the next objective each";
}

TEST_F(Mission9AITest, EachSequenceSetsTwoPolesOnTheirTimersAndHoldsTheTruckUntilSixSeconds) {
    LoadWith(2, 4);
    // Pass 0 takes poles 0 and 1, pass 1 takes poles 2 and 3: the script's pole index runs on
    // between sequences.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::string first = "Crane/Hook/P" + std::to_string(2 * pass);
        // The lock, the move to the hook and the swing happen inside the call, as the checks below
        // run before any frame does.
        Script()->PlaceAnimation();
        EXPECT_TRUE(Held());
        EXPECT_EQ(ParentOf(first), "Crane/Hook");
        EXPECT_NEAR(Find(first)->transform()->localPosition().Magnitude(), 0, 1e-4) << "it hangs at the hook";
        EXPECT_TRUE(Swing("PlaceLeft"));
        RunFor(1.2);  // t = 1.2: the first pole is on its way
        std::string a = "Ground/P" + std::to_string(2 * pass), b = "Ground/P" + std::to_string(2 * pass + 1);
        // The pole becomes a child of Ground when it leaves the hook, before it has reached its
        // spot, and the index has already moved on.
        ASSERT_NE(Find(a), nullptr);
        EXPECT_EQ(State(Script(), "currentPole"), 2 * pass + 1);
        RunFor(0.9);  // t = 2.1
        Transform* spot = Find("Spots/S" + std::to_string(2 * pass))->transform();
        EXPECT_LT((Find(a)->transform()->position() - spot->position()).Magnitude(), 1e-3f);
        EXPECT_LT((Find(a)->transform()->euler() - spot->euler()).Magnitude(), 1e-2f);
        EXPECT_LT((Find(a)->transform()->localScale() - spot->localScale()).Magnitude(), 1e-3f);
        EXPECT_FALSE(Swing("PlaceLeft"));
        RunFor(1.2);  // t = 3.3: the second pole hangs at the hook
        EXPECT_TRUE(Swing("PlaceRight"));
        // Nothing at this path means that the second pole has not been let go yet.
        EXPECT_EQ(Find(b), nullptr);
        RunFor(1.8);  // t = 5.1
        ASSERT_NE(Find(b), nullptr);
        EXPECT_LT(
            (Find(b)->transform()->position() - Find("Spots/S" + std::to_string(2 * pass + 1))->transform()->position())
                .Magnitude(),
            1e-3f);
        // Both poles are set by now, yet the truck stays locked and the objective open until the
        // last timer.
        EXPECT_TRUE(Held());
        EXPECT_EQ(Objective(), pass);
        RunFor(1.0);  // t = 6.1
        EXPECT_FALSE(Held());
        EXPECT_EQ(Objective(), pass + 1);
    }
}

TEST_F(Mission9AITest, TooFewPolesSkipThePoleAndStillHandTheTruckBack) {
    LoadWith(2, 1);
    Script()->PlaceAnimation();
    // Long enough for the whole sequence: pole 0 is placed, the absent pole 1 is only logged, and
    // the timers still run on to the release.
    RunFor(6.2);
    EXPECT_NE(Find("Ground/P0"), nullptr);
    EXPECT_NE(LogIndex("needs light pole 1"), -1);
    EXPECT_FALSE(Held());
    EXPECT_EQ(Objective(), 1);
}

}  // namespace
}  // namespace bm::test
