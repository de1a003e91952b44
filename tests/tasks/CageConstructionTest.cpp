// The cage site: the kit's pieces gather at the site and fly back one after the other, and the
// hook's next load and the objective follow at the times the sequence gives.
#include <algorithm>
#include <vector>

#include "../machines/CraneLevelFixture.h"
#include "machines/HookPick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "tasks/CageConstruction.h"

namespace bm::test {
namespace {

// A hook with two loads, a kit of `pieces` hidden pieces far from a cage site at (10, 0, 0).
std::string CageLevel(int pieces, float timeToAdd) {
    // Piece i gets its own place and turn, for example P1 at (2, 0.5, 0) turned 40 degrees, so a
    // piece that flew to another's place would be noticed. With no pieces the text stays empty and
    // the kit's "children" is an empty array.
    std::string children;
    for (int i = 0; i < pieces; ++i)
        children += std::string(i ? "," : "") + R"({ "name": "P)" + std::to_string(i) + R"(", "active": false,
            "position": [)" +
                    std::to_string(i + 1) + R"(, 0.5, 0], "euler": [0, )" + std::to_string(20 * (i + 1)) +
                    R"(, 0], "scale": [1, 2, 1] })";
    // The kit starts 30 m from the site, so nothing begins until a test moves it. Next's collider
    // starts disabled, so finding it enabled later shows that the hook has moved on to its second
    // load.
    return R"([
      { "name": "Hook", "position": [0, 50, 0], "components": [
          { "type": "BoxCollider" }, { "type": "RigidBody", "gravity": false },
          { "type": "HookPick", "tagsToBePicked": "Load", "pickAbles": ["Level2/Kit", "Level2/Next"] } ] },
      { "name": "Kit", "position": [-20, 0, 0], "components": [
          { "type": "MeshRenderer" }, { "type": "BoxCollider" } ], "children": [)" +
           children + R"(] },
      { "name": "Next", "components": [ { "type": "BoxCollider", "enabled": false } ] },
      { "name": "Site", "position": [10, 0, 0], "components": [
          { "type": "MeshRenderer" }, { "type": "BoxCollider", "size": [3, 1, 3] },
          { "type": "RigidBody", "gravity": false },
          { "type": "CageConstruction", "otherName": "Kit", "timeToAdd": )" +
           std::to_string(timeToAdd) + R"( } ] } ])";
}

// Tests that check times measure them from the arrival that Deliver returns; the others place
// objects by hand and read the site's "once" and "delay" state.
class CageConstructionTest : public CraneLevelFixture {
protected:
    /// Starts the level and moves the kit into the site; returns the game time of its arrival.
    double Deliver(int pieces, float timeToAdd) {
        StartLevel(CageLevel(pieces, timeToAdd));
        Find("Level2/Kit")->transform()->SetPosition({10, 0, 0});
        // "once" is true until the site takes the kit. Stepping one frame at a time until it turns
        // false gives the arrival to within a frame, and the loop ends on nothing else.
        auto* site = Get<CageConstruction>("Level2/Site");
        while (State(site, "once").get<bool>()) Step(1);
        return Time::time;
    }
    // Measured in the kit's local space, where the pieces' homes are given, so the kit's own move
    // to the site does not count.
    float Off(int i, Vector3 local) {
        return (Find("Level2/Kit/P" + std::to_string(i))->transform()->localPosition() - local).Magnitude();
    }
    // Must match the positions CageLevel writes for the pieces.
    Vector3 Home(int i) { return {static_cast<float>(i + 1), 0.5f, 0}; }
};

TEST_F(CageConstructionTest, PiecesFlyOneAfterTheOtherAndTheObjectiveFollowsTheLastByTwoSeconds) {
    // The cases cover spaced flights, a step of 0 where all pieces leave together, and a kit with
    // a single piece.
    struct Case {
        int pieces;
        float step;
    } cases[] = {{3, 0.3f}, {2, 0.0f}, {1, 0.5f}};
    // Checks stand two frames to either side of an expected moment, since things can only change
    // on a frame.
    constexpr double kFrame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pieces) + " pieces, " + std::to_string(c.step) + " s apart");
        // Deliver starts the level anew, so every case begins with objective 0 and a hidden kit.
        const double t0 = Deliver(c.pieces, c.step);
        for (int i = 0; i < c.pieces; ++i)
            EXPECT_TRUE(Active("Level2/Kit/P" + std::to_string(i))) << "activated at once";
        EXPECT_FALSE(Get<MeshRenderer>("Level2/Kit")->enabled());
        EXPECT_FALSE(Get<MeshRenderer>("Level2/Site")->enabled());
        // Each piece waits at the site's centre until 0.01 + (n + 1) s after the arrival, then
        // takes 0.5 s to its place; the checks run in the order of their times.
        struct Check {
            double at;
            int piece;
            bool inPlace;
        };
        std::vector<Check> checks;
        for (int i = 0; i < c.pieces; ++i) {
            // With 3 pieces 0.3 s apart the flights start 0.31, 0.61 and 0.91 s after the arrival
            // and end 0.5 s later, at 0.81, 1.11 and 1.41 s.
            const double starts = t0 + 0.01 + (i + 1) * c.step;
            checks.push_back({starts - 2 * kFrame, i, false});
            checks.push_back({starts + 0.5 + 2 * kFrame, i, true});
        }
        // Flights overlap, so the checks were not added in time order: with a 0.3 s step, P1
        // leaves at 0.61 s, before P0 lands at 0.81 s. Time only runs forward, so an unsorted list
        // would reach some checks too late.
        std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.at < b.at; });
        for (const Check& k : checks) {
            // With a step of 0 the waiting check falls at 0.01 - 0.033 s, before the arrival
            // itself.
            if (k.at < Time::time) continue;  // no time to see it waiting: it left at once
            RunUntil(k.at);
            Transform* p = Find("Level2/Kit/P" + std::to_string(k.piece))->transform();
            // A waiting piece is held at the site's x = 10 without its turn; it has its own angle
            // and height again only once it is in place.
            if (!k.inPlace) {
                EXPECT_NEAR(p->position().x, 10, 1e-4) << "piece " << k.piece << " waits at the centre";
                EXPECT_NEAR(p->localEuler().y, 0, 1e-3);
                continue;
            }
            EXPECT_LT(Off(k.piece, Home(k.piece)), 1e-3) << "piece " << k.piece << " is in place";
            EXPECT_NEAR(p->localEuler().y, 20 * (k.piece + 1), 1e-2);
            EXPECT_NEAR(p->localScale().y, 2, 1e-4);
        }
        // The wait grows by one step per piece and one more, then 2 s follow: 3 pieces at 0.3 s
        // give 2.01 + 4 * 0.3 = 3.21 s after the arrival.
        const double done = t0 + 2.01 + (c.pieces + 1) * c.step;
        RunUntil(done - 2 * kFrame);
        EXPECT_EQ(Objective(), 0);
        EXPECT_TRUE(Active("Level2/Site"));
        RunUntil(done + 2 * kFrame);
        EXPECT_EQ(Objective(), 1);
        // Index 1 is the hook's second load, Level2/Next.
        EXPECT_EQ(Get<HookPick>("Level2/Hook")->Current(), 1) << "the hook's next load first";
        EXPECT_TRUE(Get<BoxCollider>("Level2/Next")->enabled());
        EXPECT_FALSE(Active("Level2/Site"));
        EXPECT_GE(LogIndex("Mission Done Called from Cage Construction"), 0);
    }
}

TEST_F(CageConstructionTest, AKitWithoutPiecesCompletesAfterTwoSecondsAndOneStep) {
    const double t0 = Deliver(0, 0.4f);
    EXPECT_FALSE(Get<MeshRenderer>("Level2/Kit")->enabled()) << "the kit simply disappears";
    // No pieces still leave one step: 2.01 + 1 * 0.4 = 2.41 s, checked 0.04 s to either side.
    RunUntil(t0 + 2.41 - 0.04);
    EXPECT_EQ(Objective(), 0);
    RunUntil(t0 + 2.41 + 0.04);
    EXPECT_EQ(Objective(), 1);
}

TEST_F(CageConstructionTest, TheKitEnteringAgainOrAnotherObjectStartsNothing) {
    StartLevel(CageLevel(2, 0.2f));
    // The site's otherName is "Kit", so Next reaching the same spot must leave "once" true.
    Place("Level2/Next", {10, 0, 0});
    auto* site = Get<CageConstruction>("Level2/Site");
    EXPECT_TRUE(State(site, "once").get<bool>()) << "a wrong name is ignored";
    Place("Level2/Kit", {10, 0, 0});
    Place("Level2/Kit", {-20, 0, 0});
    Place("Level2/Kit", {10, 0, 0});
    // Two pieces and the extra step make 0.01 + 3 * 0.2 = 0.61 s. A second sequence would have
    // added to the delay.
    EXPECT_NEAR(State(site, "delay").get<float>(), 0.01f + 3 * 0.2f, 1e-4) << "one sequence only";
    // One sequence completes at about 2.61 s, so 4 s would also show a second completion as
    // objective 2.
    RunFor(4);
    EXPECT_EQ(Objective(), 1);
    EXPECT_EQ(Get<HookPick>("Level2/Hook")->Current(), 1);
}

TEST_F(CageConstructionTest, APieceNumberOutsideTheKitIsRefusedWithOneLineAndStartsNothing) {
    StartLevel(CageLevel(2, 0.2f));
    struct Case {
        const char* what;
        bool delivered;
        int n;
        const char* says;
    };
    // The order matters, because the cases share one level: the first must run before any
    // delivery, and the others after it. Number 0 would be a valid piece, so in the first case it
    // is the absent kit that is refused.
    for (const Case& c : {Case{"before any kit arrived", false, 0, "there are no pieces to release"},
                          Case{"below the first piece", true, -1, "the kit's pieces are 0 to 1"},
                          Case{"past the last piece", true, 2, "the kit's pieces are 0 to 1"},
                          Case{"far past the last piece", true, 1000, "the kit's pieces are 0 to 1"}}) {
        SCOPED_TRACE(c.what);
        // True only for the first delivered case; after that "once" is false and the kit is not
        // delivered again.
        if (c.delivered && State(Get<CageConstruction>("Level2/Site"), "once").get<bool>()) {
            Place("Level2/Kit", {10, 0, 0});
            RunFor(4);  // the delivery's own sequence is over
        }
        auto* site = Get<CageConstruction>("Level2/Site");
        const Json delayBefore = State(site, "delay");
        const int objectiveBefore = Objective();
        // Searching from the log's present end keeps lines of earlier cases from satisfying this
        // one.
        const long before = static_cast<long>(Log::Lines().size());
        const std::string line = "NewConstructionMagic(" + std::to_string(c.n) + ") refused: " + c.says;
        // The call itself is expected to report true even for a refused number, so the refusal has
        // to be read from the log.
        EXPECT_TRUE(CallByName("Level2/Site", "CageConstruction", "NewConstructionMagic", {c.n}));
        EXPECT_GE(LogIndex(line, before), 0);
        // The search resumes just after the line found, so any further line about the method fails
        // the check.
        EXPECT_EQ(LogIndex("NewConstructionMagic(", LogIndex(line, before) + 1), -1) << "one line";
        EXPECT_EQ(State(site, "delay"), delayBefore) << "no flight started";
        // Longer than the 2 s wait before a completion, so a routine started by mistake would show
        // in the objective.
        RunFor(4);
        EXPECT_EQ(Objective(), objectiveBefore) << "no completion routine";
    }
}

}  // namespace
}  // namespace bm::test
