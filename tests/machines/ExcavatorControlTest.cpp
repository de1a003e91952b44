// Excavator joints: fixed steps per physics step from fully deflected controls, limits tested on
// the wrapped angle before the step.
#include "../support/HeadlessTest.h"
#include "machines/ExcavatorControl.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"

namespace bm::test {
namespace {

class ExcavatorControlTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(R"({"scene": "T", "objects": [
            {"name": "Body", "euler": [0, 350, 0], "components": [], "children": [
              {"name": "Boom", "components": [], "children": [
                {"name": "Arm", "components": [], "children": [{"name": "Bucket", "components": []}]}]}]},
            {"name": "Rig", "components": [{"type": "ExcavatorControl", "body": {"ref": "Body"},
              "lBow": {"ref": "Body/Boom"}, "arm": {"ref": "Body/Boom/Arm"}, "hand": {"ref": "Body/Boom/Arm/Bucket"},
              "minBody": -11, "maxBody": 30, "minLBow": -1, "maxLBow": 1, "minArm": -5, "maxArm": 5,
              "minHand": -2.5, "maxHand": 2.5}]}]})");
        Step(1);
    }
    void TearDown() override {
        for (const char* a : {"ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"}) Input::HoldAxis(a, 0);
        HeadlessTest::TearDown();
    }
    // The wrapped Euler component (y for the body, z for the rest) of a joint.
    float Angle(const std::string& path, bool y = false) {
        Vector3 e = Find(path)->transform()->localEuler();
        float c = y ? e.y : e.z;
        return c > 180 ? c - 360 : c;
    }
    // Runs `steps` physics steps with the control `axis` held at `value`.
    void Hold(const char* axis, float value, int steps) {
        Input::HoldAxis(axis, value);
        for (int i = 0; i < steps; ++i) Step(1, Time::fixedStepTime);
        Input::HoldAxis(axis, 0);
    }
};

TEST_F(ExcavatorControlTest, EachJointStepsByItsAmountAndStopsJustPastItsLimit) {
    struct Case {
        const char* axis;
        const char* path;
        bool y;
        float value;
        int steps;
        float expected;
    };
    for (const Case& c : {
             Case{"ExcvatorBody", "Body", true, -1, 2, -10.6f},     // from 350 (-10): two steps of 0.3
             Case{"ExcvatorBody", "Body", true, -1, 10, -11.2f},    // stops one step past -11
             Case{"ExcvatorArm", "Body/Boom", false, 1, 10, 1.2f},  // 0.3 a step, stops at 1.2 > 1
             Case{"ExcvatorForeArm", "Body/Boom/Arm", false, -1, 5, -1.5f},
             Case{"ExcvatorHand", "Body/Boom/Arm/Bucket", false, 1, 10, 3.0f},      // 1 a step, past 2.5 once
             Case{"ExcvatorHand", "Body/Boom/Arm/Bucket", false, 0.99f, 10, 3.0f},  // partial: nothing
             Case{"ExcvatorHand", "Body/Boom/Arm/Bucket", false, -1, 1, 2.0f},      // at the limit it moves back
         }) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.steps));
        Hold(c.axis, c.value, c.steps);
        EXPECT_NEAR(Angle(c.path, c.y), c.expected, 1e-3);
    }
    EXPECT_NEAR(Angle("Body/Boom"), 1.2f, 1e-3) << "each control moves only its own joint";
    EXPECT_NEAR(Angle("Body/Boom/Arm"), -1.5f, 1e-3);
}

}  // namespace
}  // namespace bm::test
