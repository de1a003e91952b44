// The tower crane's controls: slewing in tenths of a degree, the trolley's fixed end stops that
// end the step, the rope in hundredths keeping its x and z scale, and the hook placed first.
#include "../support/HeadlessTest.h"
#include "machines/CranController.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bm::test {
namespace {

// Drives a crane component in a headless scene and checks, physics step by physics step, how held
// axes move the jib, trolley, rope and hook. SetUp loads the scene, runs a frame and clears the
// log; a test then holds axes through Hold and reads the transforms back. Counting log lines shows
// whether a message comes at every step or just once, so a count is right only when the log was
// cleared before the steps it covers.
int LogCount(const std::string& text) {
    int n = 0;
    for (const auto& line : Log::Lines()) n += line.message.find(text) != std::string::npos;
    return n;
}

// The rope's limits lie between two steps of 0.01 (1.02 and 1.03, 0.95 and 0.96), so rounding
// cannot decide where it stops. Its x and z scales differ from 1 and from each other, so a step
// that overwrote them would show. The jib at 10 and the end at -1 put the rope's end at world
// height 9.
const char* kTowerScene = R"({ "scene": "Tower", "objects": [
  { "name": "Crane", "components": [ { "type": "CranController",
      "rotatPart": "Crane/Jib", "minRotatePart": -0.1, "maxRotatePart": 45,
      "scrollPart": "Crane/Jib/Trolley", "rope": "Crane/Jib/Trolley/Rope",
      "hookPosition": "Crane/Jib/Trolley/Rope/End", "hook": "Hook",
      "minRopExtension": 0.955, "maxRopExtension": 1.025 } ],
    "children": [ { "name": "Jib", "position": [0, 10, 0], "children": [
      { "name": "Trolley", "position": [0, 0, 2], "children": [
        { "name": "Rope", "scale": [2, 1, 3], "children": [ { "name": "End", "position": [0, -1, 0] } ] } ] } ] } ] },
  { "name": "Hook", "position": [50, 0, 0] } ] })";

class CranControllerTest : public HeadlessTest {
protected:
    // Also called by a test itself to get a fresh scene, so the crane pointer has to be looked up
    // again after each load. The log is cleared last, which keeps the messages of loading and of
    // the first frame out of the counts.
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kTowerScene);
        Step(1);
        crane = Find("Crane")->Find<CranController>();
        Log::Clear();
    }
    Transform* T(const std::string& path) { return Find(path)->transform(); }
    /// Holds the axes for `steps` frames of exactly one physics step each, then lets go.
    void Hold(std::initializer_list<std::pair<const char*, float>> axes, int steps) {
        for (auto& [a, v] : axes) Input::HoldAxis(a, v);
        for (int i = 0; i < steps; ++i) Step(1, Time::fixedStepTime);
        for (auto& [a, v] : axes) Input::HoldAxis(a, 0);
    }
    float Trolley() { return T("Crane/Jib/Trolley")->localPosition().z; }
    Vector3 Rope() { return T("Crane/Jib/Trolley/Rope")->localScale(); }
    CranController* crane = nullptr;
};

TEST_F(CranControllerTest, EachMotionStepsByItsFixedAmountAndOnlyAFullAxisMovesIt) {
    struct Case {
        const char* axis;
        float value;
        float yaw, trolley, rope;  // after three physics steps
    } cases[] = {
        {"StateRotatPart", 1, 0.3f, 2, 1}, {"StateRotatPart", 0.99f, 0, 2, 1},
        {"StateScroll", 1, 0, 2.06f, 1},   {"StateScroll", -1, 0, 1.94f, 1},
        {"StateScroll", -0.5f, 0, 2, 1},   {"Rope", -1, 0, 2, 1.03f},
        {"Rope", 1, 0, 2, 0.97f},          {"Rope", 0.9f, 0, 2, 1},
    };
    // Three steps give a yaw of 3 x 0.1 = 0.3, a trolley at 2 + 3 x 0.02 = 2.06 and a rope at 1 +
    // 3 x 0.01 = 1.03. A rope axis of -1 lengthens the rope and +1 shortens it.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
        // Starts each row from the untouched scene; otherwise the motions of earlier rows would
        // add up.
        SetUp();
        Hold({{c.axis, c.value}}, 3);
        float yaw = T("Crane/Jib")->localEuler().y;
        // A reading above 180 is folded to its negative equal, so that a tiny negative yaw near
        // 360 still compares as close to 0.
        EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, c.yaw, 1e-3);
        EXPECT_NEAR(Trolley(), c.trolley, 1e-4);
        EXPECT_NEAR(Rope().y, c.rope, 1e-4);
        EXPECT_EQ(Rope().x, 2) << "the rope keeps its x and z scale";
        EXPECT_EQ(Rope().z, 3);
        Hold({}, 1);
        EXPECT_EQ(crane->StateRotatPart + crane->StateScroll + crane->stateRope, 0) << "read again every step";
    }
}

TEST_F(CranControllerTest, TheRopeStopsOneStepPastItsLimits) {
    // The limit is tested before the step: 1.02 is below 1.025, so the rope still goes to 1.03,
    // and the last two steps do nothing.
    Hold({{"Rope", -1}}, 5);
    EXPECT_NEAR(Rope().y, 1.03f, 1e-4);
    // Shortening from 1.03 reaches 0.96, still above 0.955, so one more step to 0.95 follows and
    // the remaining steps change nothing.
    Hold({{"Rope", 1}}, 20);
    EXPECT_NEAR(Rope().y, 0.95f, 1e-4);
}

TEST_F(CranControllerTest, AJibReadingJustUnder360CountsAsANegativeAngle) {
    // -0.05 is below the upper limit of 45 and above the lower one of -0.1.
    T("Crane/Jib")->SetLocalEuler({0, 359.95f, 0});
    // Compared unwrapped, 359.95 would be above 45 and the jib would stand still; as -0.05 it
    // moves by 0.1 to 0.05.
    Hold({{"StateRotatPart", 1}}, 1);
    EXPECT_NEAR(T("Crane/Jib")->localEuler().y, 0.05f, 1e-3);
    T("Crane/Jib")->SetLocalEuler({0, 359.95f, 0});
    // The first step takes -0.05 to -0.15, which reads as 359.85; that is below -0.1, so the other
    // two steps are refused.
    Hold({{"StateRotatPart", -1}}, 3);
    EXPECT_NEAR(T("Crane/Jib")->localEuler().y, 359.85f, 1e-3) << "one step past the limit, then no further";
}

TEST_F(CranControllerTest, ATrolleyAgainstAStopSaysSoEveryStepAndTheRopeWaits) {
    T("Crane/Jib/Trolley")->SetLocalPosition({0, 0, 5});
    Hold({{"StateScroll", 1}, {"Rope", -1}}, 4);
    EXPECT_EQ(LogCount("positive side5"), 4);
    EXPECT_EQ(Rope().y, 1) << "the step ended before the rope";
    Hold({{"Rope", -1}}, 1);
    EXPECT_NEAR(Rope().y, 1.01f, 1e-4) << "let go of the trolley, the rope works again";
}

TEST_F(CranControllerTest, TheInnerStopIsComparedInDoublePrecision) {
    T("Crane/Jib/Trolley")->SetLocalPosition({0, 0, 0.4f});  // a little above 0.4 as a double
    Hold({{"StateScroll", -1}}, 1);
    EXPECT_NEAR(Trolley(), 0.38f, 1e-5) << "one more step back";
    // Now 0.38 is below the stop, so both steps log a message and leave the trolley in place.
    Hold({{"StateScroll", -1}}, 2);
    EXPECT_NEAR(Trolley(), 0.38f, 1e-5);
    EXPECT_EQ(LogCount("negative side0.38"), 2);
}

TEST_F(CranControllerTest, TheHookIsPlacedFirstSoItFollowsTheRopesEndOneStepLate) {
    // The trolley moves from 2 to 2.02 in this step, but the hook was already placed at the old
    // end; the next step brings it to 2.02.
    Hold({{"StateScroll", 1}}, 1);
    EXPECT_NEAR(T("Hook")->position().z, 2, 1e-4) << "where the rope ended before this step";
    Hold({}, 1);
    EXPECT_NEAR(T("Hook")->position().z, 2.02f, 1e-4);
    EXPECT_NEAR(T("Hook")->position().y, 9, 1e-4);
}

TEST_F(CranControllerTest, AnUnsetPartIsSaidOnceAndItsMotionDoesNothing) {
    LoadScene(R"({ "scene": "Tower", "objects": [
      { "name": "Crane", "components": [ { "type": "CranController", "maxRopExtension": 5 } ] } ] })");
    Log::Clear();
    // Three steps pass with the parts unset, so a report made at every step would be counted three
    // times.
    Hold({{"StateRotatPart", 1}, {"Rope", -1}}, 3);
    EXPECT_EQ(LogCount("rotatPart is not set"), 1);
    EXPECT_EQ(LogCount("rope is not set"), 1);
    EXPECT_EQ(LogCount("hook is not set"), 1);
}

}  // namespace
}  // namespace bm::test
