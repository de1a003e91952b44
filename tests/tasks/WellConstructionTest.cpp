// The brick well: the target accepts bricks once, each brick's course flies piece by piece, the
// cement stages follow bricks 1, 3 and 5 and the objective the sixth.
#include <algorithm>
#include <vector>

#include "../machines/CraneLevelFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "tasks/Vortex.h"
#include "tasks/WellConstruction.h"

namespace bm::test {
namespace {

// The target at the origin, six bricks far from it (only the first offered), a course group of
// `markers` hidden markers for each brick, three cement stages and their loose material.
std::string WellLevel(int markers, float timeToAdd) {
    std::string bricks, courses, paths;
    // Bricks stand at x = 10, 13 and so on up to 25, clear of the target at the origin. Each names
    // its own course as otherParent, so a delivery fills only that group.
    for (int b = 0; b < 6; ++b) {
        const std::string n = std::to_string(b);
        bricks += R"(, { "name": "B)" + n + R"(", "tag": "Brick", "position": [)" + std::to_string(10 + 3 * b) +
                  R"(, 0, 0], "scale": [2, 2, 2], "components": [
            { "type": "BoxCollider", "enabled": )" +
                  (b == 0 ? "true" : "false") + R"( },
            { "type": "RigidBody", "gravity": false }, { "type": "MeshRenderer" },
            { "type": "WellConstruction", "otherParent": "Level2/Course)" +
                  n + R"(", "timeToAdd": )" + std::to_string(timeToAdd) + R"( } ] })";
        std::string ms;
        // Marker m of brick b sits at (m, b, 5) with a y scale of 0.5, unlike the brick's scale of
        // 2, so a copy that kept the wrong place or size shows up in the checks.
        for (int m = 0; m < markers; ++m)
            ms += std::string(m ? "," : "") + R"({ "name": "M)" + std::to_string(m) + R"(", "active": false,
                "position": [)" +
                  std::to_string(m) + R"(, )" + std::to_string(b) + R"(, 5], "scale": [1, 0.5, 1],
                "components": [ { "type": "MeshRenderer", "materials": [ { "color": [1, 0, 0, 1] } ] } ] })";
        // Bricks and courses start with a comma because they are appended to a list that already
        // has entries; paths fill a list of their own, so the first one has none.
        courses += R"(, { "name": "Course)" + n + R"(", "children": [)" + ms + "] }";
        paths += std::string(b ? "," : "") + "\"Level2/B" + n + "\"";
    }
    // The order of draggeAble is the order in which bricks are offered: once B0 is finished,
    // currentDraggable is 1 and B1 gets its collider.
    return R"([
      { "name": "Target", "components": [
          { "type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true }, { "type": "RigidBody", "gravity": false },
          { "type": "MeshRenderer" },
          { "type": "Vortex", "draggeAble": [)" +
           paths + R"(], "handPointer": "Level2/Hand",
            "cementFull": ["Level2/C0", "Level2/C1", "Level2/C2"],
            "cementParts": ["Level2/P0", "Level2/P1", "Level2/P2"] } ] },
      { "name": "Hand" }, { "name": "Stray", "position": [0, 0, -30], "components": [ { "type": "BoxCollider" } ] },
      { "name": "C0", "active": false }, { "name": "C1", "active": false }, { "name": "C2", "active": false },
      { "name": "P0" }, { "name": "P1" }, { "name": "P2" })" +
           bricks + courses + "]";
}

class WellConstructionTest : public CraneLevelFixture {
protected:
    /// Moves brick `b` onto the target; returns the game time it was accepted.
    double Deliver(int b) {
        // The loop ends only when the tag stops being "Brick", so call this for a brick whose
        // collider is enabled and while the target is free. For a brick already accepted it
        // returns without stepping.
        Find("Level2/B" + std::to_string(b))->transform()->SetPosition({0, 0, 0});
        while (Find("Level2/B" + std::to_string(b))->tag == "Brick") Step(1);
        return Time::time;
    }
    Vortex* Target() { return Get<Vortex>("Level2/Target"); }
    /// The cement stages shown now, as 0/1 flags.
    std::vector<int> Stages() { return {Active("Level2/C0"), Active("Level2/C1"), Active("Level2/C2")}; }
};

TEST_F(WellConstructionTest, EachMarkerGetsACopyThatFliesAfterItsDelayAndTheNextBrickFollows) {
    struct Case {
        int markers;
        float step;
    } cases[] = {{3, 0.25f}, {2, 0.0f}, {1, 0.4f}};
    // Timed checks keep two frames away from the expected moment, since events can only fall on
    // frame boundaries.
    constexpr double kFrame = 1.0 / 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.markers) + " markers, " + std::to_string(c.step) + " s apart");
        StartLevel(WellLevel(c.markers, c.step), 1);
        const double t0 = Deliver(0);
        EXPECT_GE(LogIndex("Triggered :B0"), 0);
        EXPECT_GE(LogIndex("Child Count Total : " + std::to_string(c.markers)), 0);
        EXPECT_FALSE(Active("Level2/Hand"));
        EXPECT_TRUE(Target()->placed);
        EXPECT_FALSE(Get<MeshRenderer>("Level2/Target")->enabled());
        EXPECT_TRUE(Active("Level2/Course0/M0")) << "the first marker is the template";
        GameObject* course = Find("Level2/Course0");
        // Markers keep indices 0 to markers - 1 and copies follow in the same order, so the copy
        // of marker i is child markers + i. The position checks below rely on this.
        ASSERT_EQ(course->children().size(), static_cast<size_t>(2 * c.markers)) << "a copy per marker, added after";
        struct Check {
            double at;
            int piece;
            bool there;
        };
        std::vector<Check> checks;
        for (int i = 0; i < c.markers; ++i) {
            // Piece i leaves after 0.01 s plus i + 1 steps and flies for 0.5 s. With a step of
            // 0.25, piece 0 leaves at 0.26 and lands at 0.76, while piece 2 leaves at 0.76 and
            // lands at 1.26.
            const double starts = t0 + 0.01 + (i + 1) * c.step;
            checks.push_back({starts - 2 * kFrame, i, false});
            checks.push_back({starts + 0.5 + 2 * kFrame, i, true});
        }
        // Flights can overlap, so one piece's landing check may come after a later piece's waiting
        // check. Game time only runs forward, hence the sort by time.
        std::sort(checks.begin(), checks.end(), [](const Check& a, const Check& b) { return a.at < b.at; });
        for (const Check& k : checks) {
            // With a step of 0 the waiting check falls at t0 + 0.01 - 0.033, before the brick was
            // accepted, and has to be skipped.
            if (k.at < Time::time) continue;
            RunUntil(k.at);
            Transform* copy = course->Child(static_cast<size_t>(c.markers + k.piece))->transform();
            const Vector3 marker = course->Child(static_cast<size_t>(k.piece))->transform()->position();
            if (k.there) {
                EXPECT_NEAR((copy->position() - marker).Magnitude(), 0, 1e-3) << "copy " << k.piece;
                EXPECT_NEAR(copy->localScale().y, 0.5f, 1e-4) << "the marker's scale";
            } else {
                EXPECT_NEAR(copy->position().Magnitude(), 0, 1e-3) << "copy " << k.piece << " waits at the brick";
            }
        }
        // The brick finishes 2.01 s plus markers + 1 steps after acceptance: 3.01 s for three
        // markers at 0.25, 2.01 s for two at 0 and 2.81 s for one at 0.4.
        const double done = t0 + 2.01 + (c.markers + 1) * c.step;
        RunUntil(done - 2 * kFrame);
        EXPECT_TRUE(Active("Level2/B0"));
        RunUntil(done + 2 * kFrame);
        EXPECT_FALSE(Active("Level2/B0"));
        EXPECT_FALSE(Target()->placed);
        EXPECT_EQ(Target()->currentDraggable, 1);
        EXPECT_TRUE(Get<BoxCollider>("Level2/B1")->enabled()) << "the next brick is offered";
        EXPECT_TRUE(Get<MeshRenderer>("Level2/Target")->enabled());
        EXPECT_GE(LogIndex("Mission Done Called from Well Construction"), 0);
    }
}

TEST_F(WellConstructionTest, CementStagesFollowBricksOneThreeAndFiveAndTheSixthFinishesTheObjective) {
    StartLevel(WellLevel(1, 0.1f), 1);
    // Row b holds the flags expected after brick b + 1; a stage once shown stays shown.
    const std::vector<std::vector<int>> after = {{1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}};
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE("brick " + std::to_string(b + 1));
        Deliver(b);
        // One marker at 0.1 s finishes after 2.01 + 2 * 0.1 = 2.21 s, so 2.5 s leaves the target
        // free and the next brick offered before the next delivery.
        RunFor(2.5);
        EXPECT_EQ(Stages(), after[b]);
        // Loose material P is the opposite of its cement stage: it is visible until that stage
        // appears.
        for (int s = 0; s < 3; ++s) EXPECT_EQ(Active("Level2/P" + std::to_string(s)), !after[b][s]);
        EXPECT_EQ(Objective(), b == 5 ? 1 : 0);
    }
    EXPECT_GE(LogIndex("Wall Finished... Call Mission Done"), 0);
}

TEST_F(WellConstructionTest, OnlyABrickIsAcceptedAndOnlyOnce) {
    StartLevel(WellLevel(2, 0.1f), 1);
    // The stray has a collider but no "Brick" tag, so it enters the trigger and is logged without
    // being accepted.
    Place("Level2/Stray", {0, 0, 0});
    EXPECT_GE(LogIndex("Triggered :Stray"), 0) << "every entry is said, the name right after the colon";
    EXPECT_FALSE(Target()->placed);
    EXPECT_TRUE(Active("Level2/Hand"));
    Deliver(0);
    // Remembers where the first build was logged; searching from the entry after it finds only a
    // second build, which taking the brick away and bringing it back must not cause.
    const long first = LogIndex("Child Count Total");
    Place("Level2/B0", {0, 0, 10});
    Place("Level2/B0", {0, 0, 0});
    EXPECT_EQ(LogIndex("Child Count Total", first + 1), -1) << "the course is built once";
}

}  // namespace
}  // namespace bm::test
