// A joint's pace scales what its machine moved it by in each physics step, within the limits.
#include "../support/HeadlessTest.h"
#include "machines/JointPace.h"
#include "machines/MobileCrane.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bm::test {
namespace {

// A mobile crane (one degree, 2 m/s, a tenth of rope per step) whose turntable and inner boom
// are paced; the boom is not.
const char* kCraneScene = R"({ "scene": "Paced", "objects": [
  { "name": "Crane", "components": [ { "type": "MobileCrane",
      "rotatPart": "Crane/Turret", "minRotatePart": -30, "maxRotatePart": 30,
      "bigPart": "Crane/Turret/Boom", "bigPartMin": -60, "bigPartMax": 0,
      "innerPart": "Crane/Turret/Boom/Inner", "minInnerPart": 0.5, "maxOutInnerPart": 3,
      "rope": "Crane/Turret/Boom/Inner/Rope", "hookPos": "Crane/Turret/Boom/Inner/Rope/End", "hook": "Hook",
      "ropeExtensionMinValue": 0.5, "ropeExtensionMaxValue": 5 } ],
    "children": [ { "name": "Turret", "components": [ { "type": "JointPace", "channel": "eulerY", "factor": 0.5,
                                                         "min": -30, "max": 30 } ],
      "children": [ { "name": "Boom", "euler": [-20, 0, 0], "children": [
        { "name": "Inner", "position": [0, 0, 1], "components": [ { "type": "JointPace", "channel": "positionZ",
                                                                     "factor": 1.5, "min": 0.5, "max": 3 } ],
          "children": [ { "name": "Rope", "children": [ { "name": "End", "position": [0, -1, 0] } ] } ] } ] } ] } ] },
  { "name": "Hook" } ] })";

class JointPaceTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kCraneScene);
        Step(1);
    }
    Transform* T(const std::string& path) { return Find(path)->transform(); }
    void Hold(const char* axis, float value, int steps) {
        Input::HoldAxis(axis, value);
        for (int i = 0; i < steps; ++i) Step(1, Time::fixedStepTime);
        Input::HoldAxis(axis, 0);
        Step(1, Time::fixedStepTime);  // the last step's move is paced in the step after it
    }
    float Yaw() { return MobileCrane::Wrap(T("Crane/Turret")->localEuler().y); }
    float Pitch() { return MobileCrane::Wrap(T("Crane/Turret/Boom")->localEuler().x); }
    float Reach() { return T("Crane/Turret/Boom/Inner")->localPosition().z; }
};

TEST_F(JointPaceTest, EachPacedJointMovesByItsFactorOfTheMachinesStepAndTheOthersAsBefore) {
    struct Case {
        const char* axis;
        float value;
        int steps;
        float yaw, pitch, reach;  // after the steps
    } cases[] = {
        {"StateRotatPart", 1, 10, 5, -20, 1},                                  // one degree a step at half pace
        {"StateRotatPart", -1, 4, -2, -20, 1}, {"BigPart", -1, 4, 0, -24, 1},  // the boom keeps its own degree a step
        {"InnerPart", 1, 10, 0, -20, 1.6f},                                    // 2 m/s at one and a half: 0.06 m a step
        {"InnerPart", -1, 5, 0, -20, 0.7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
        SetUp();
        Hold(c.axis, c.value, c.steps);
        EXPECT_NEAR(Yaw(), c.yaw, 1e-3f);
        EXPECT_NEAR(Pitch(), c.pitch, 1e-3f);
        EXPECT_NEAR(Reach(), c.reach, 1e-4f);
    }
}

TEST_F(JointPaceTest, ThePaceStopsAtTheLimitsAndTheJointCanGoBackAtOnce) {
    Hold("InnerPart", 1, 40);  // far more than the 2.5 m of travel needs
    EXPECT_NEAR(Reach(), 3, 0.07f) << "at most one machine step past the end";
    EXPECT_LE(Reach(), 3.04f + 1e-4f);
    const float out = Reach();
    Hold("InnerPart", -1, 1);
    EXPECT_NEAR(Reach(), out - 0.06f, 1e-4f);

    Hold("StateRotatPart", -1, 100);  // a half degree a step from 0 to -30
    EXPECT_NEAR(Yaw(), -30, 0.51f);
    Hold("StateRotatPart", 1, 2);
    EXPECT_NEAR(Yaw(), -30 + 1, 0.51f);
}

TEST_F(JointPaceTest, AJointSetFromOutsideIsTakenAsItIs) {
    T("Crane/Turret")->SetLocalEuler({0, 25, 0});
    Step(1, Time::fixedStepTime);
    Step(1, Time::fixedStepTime);
    EXPECT_NEAR(Yaw(), 25, 1e-3f);
}

}  // namespace
}  // namespace bm::test
