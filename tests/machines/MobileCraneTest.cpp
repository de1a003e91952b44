// The mobile crane's controls: truncated axes, limits tested before the step, rope steps, the
// inner boom's travel, the hook at the rope's end and the rope hanging straight, unset parts.
#include <cmath>

#include "../support/HeadlessTest.h"
#include "machines/MobileCrane.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace bm::test {
namespace {

// A crane whose parts nest as the real machine's: turntable, boom, inner boom, rope, rope end.
std::string CraneScene(const std::string& extra = "") {
    // The text in extra lands straight after the last field, so it has to begin with a comma. The
    // rope limits 0.95 and 2.05 lie between the tenths the rope steps through, which keeps float
    // rounding from deciding whether a step is allowed. The rope's x and z scales start away from
    // 1 so that forcing them to 1 shows.
    return R"({ "scene": "Crane", "objects": [
      { "name": "Crane", "components": [ { "type": "MobileCrane",
          "rotatPart": "Crane/Turret", "minRotatePart": -10, "maxRotatePart": 90,
          "bigPart": "Crane/Turret/Boom", "bigPartMin": -60, "bigPartMax": 30,
          "innerPart": "Crane/Turret/Boom/Inner", "minInnerPart": 0.5, "maxOutInnerPart": 1.0,
          "rope": "Crane/Turret/Boom/Inner/Rope", "hookPos": "Crane/Turret/Boom/Inner/Rope/End",
          "hook": "Hook", "ropeExtensionMinValue": 0.95, "ropeExtensionMaxValue": 2.05 )" +
           extra + R"( } ],
        "children": [ { "name": "Turret", "position": [0, 1, 0], "children": [
          { "name": "Boom", "euler": [-20, 0, 0], "children": [
            { "name": "Inner", "position": [0, 0, 0.5], "children": [
              { "name": "Rope", "position": [0, 0, 5], "scale": [2, 1.5, 3],
                "children": [ { "name": "End", "position": [0, -1, 0] } ] } ] } ] } ] } ] },
      { "name": "Hook", "position": [50, 0, 0] } ] })";
}

// Log lines containing `text`.
int LogCount(const std::string& text) {
    // Each comparison adds 0 or 1, so a line holding the text twice still counts once.
    int n = 0;
    for (const auto& line : Log::Lines()) n += line.message.find(text) != std::string::npos;
    return n;
}

class MobileCraneTest : public HeadlessTest {
protected:
    // The frame run here comes before any control is used. Every call starts again from the
    // scene's values: boom at -20, turntable at 0, rope scale 1.5.
    MobileCrane* Load(const std::string& extra = "") {
        LoadScene(CraneScene(extra));
        Step(1);
        return Find("Crane")->Find<MobileCrane>();
    }
    Transform* T(const std::string& path) { return Find(path)->transform(); }
    // Euler angles can read as 340 where the scene says -20, so both angle helpers wrap them to
    // the signed form the limits use.
    float Pitch() { return MobileCrane::Wrap(T("Crane/Turret/Boom")->localEuler().x); }
    float Yaw() { return MobileCrane::Wrap(T("Crane/Turret")->localEuler().y); }
    /// One frame exactly one physics step long.
    void FixedStep() { Step(1, Time::fixedStepTime); }
};

// Truncation makes 0.99 and -0.99 count as 0, so those rows keep the start values. The rope's sign
// runs against its length: -1 pays out, 1.5 to 1.6, and +1 takes in, 1.5 to 1.4.
TEST_F(MobileCraneTest, OnlyAFullyDeflectedAxisMovesItsPartOneStepPerPhysicsStep) {
    struct Case {
        const char* axis;
        float value;
        float pitch, yaw, rope;  // after one physics step
    } cases[] = {
        {"BigPart", 0.99f, -20, 0, 1.5f}, {"BigPart", -0.99f, -20, 0, 1.5f},   {"BigPart", 1, -19, 0, 1.5f},
        {"BigPart", -1, -21, 0, 1.5f},    {"StateRotatPart", 1, -20, 1, 1.5f}, {"StateRotatPart", 0.5f, -20, 0, 1.5f},
        {"Rope", -1, -20, 0, 1.6f},       {"Rope", 1, -20, 0, 1.4f},           {"Rope", -0.9f, -20, 0, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.axis) + " " + std::to_string(c.value));
        Load();
        Input::HoldAxis(c.axis, c.value);
        FixedStep();
        // Released before the next row, whose step must see its own axis only.
        Input::HoldAxis(c.axis, 0);
        EXPECT_NEAR(Pitch(), c.pitch, 1e-3);
        EXPECT_NEAR(Yaw(), c.yaw, 1e-3);
        EXPECT_NEAR(T("Crane/Turret/Boom/Inner/Rope")->localScale().y, c.rope, 1e-4);
    }
}

TEST_F(MobileCraneTest, LimitsAreTestedOnTheWrappedAngleBeforeTheStep) {
    MobileCrane* crane = Load();
    Transform* boom = T("Crane/Turret/Boom");
    boom->SetLocalEuler({29.5f, 0, 0});
    // The first call finds 29.5 below 30 and steps to 30.5; the other two find 30.5 past the limit
    // and are refused.
    for (int i = 0; i < 3; ++i) crane->BigPartUpDown(1);
    EXPECT_NEAR(Pitch(), 30.5f, 1e-3) << "one step past the limit, then no further";
    // Moving down is checked against the lower limit alone; otherwise a boom resting at 30.5 would
    // be stuck there.
    crane->BigPartUpDown(-1);
    EXPECT_NEAR(Pitch(), 29.5f, 1e-3) << "and it can be lowered again";

    Transform* turret = T("Crane/Turret");
    // Unwrapped, 350 would pass the test against the lower limit of -10 and the turntable would
    // turn on.
    turret->SetLocalEuler({0, 350, 0});  // reads -10: at the lower limit
    crane->RotateControl(-1);
    EXPECT_NEAR(Yaw(), -10, 1e-3);
    // The field angle holds the wrapped reading, and it is up to date even when the step was
    // refused.
    EXPECT_NEAR(crane->angle, -10, 1e-3);
    crane->RotateControl(1);
    EXPECT_NEAR(Yaw(), -9, 1e-3);
    turret->SetLocalEuler({0, 350.5f, 0});  // -9.5 is above the limit: one more step down
    crane->RotateControl(-1);
    EXPECT_NEAR(Yaw(), -10.5f, 1e-3);

    for (int n : {2, -2, 0}) crane->BigPartUpDown(n);
    EXPECT_NEAR(Pitch(), 29.5f, 1e-3) << "values other than -1 and +1 do nothing";
}

TEST_F(MobileCraneTest, TheTurntableSaysEveryPressMovedOrNot) {
    MobileCrane* crane = Load();
    T("Crane/Turret")->SetLocalEuler({0, 90, 0});  // at the upper limit
    // Cleared after loading, so the count of two below covers these three calls alone: the refused
    // press is logged, the 0 is not.
    Log::Clear();
    crane->RotateControl(1);
    crane->RotateControl(-1);
    crane->RotateControl(0);
    ASSERT_EQ(Log::Lines().size(), 2u);
    EXPECT_EQ(Log::Lines()[0].message, "........Rotate Control : 1");
    EXPECT_EQ(Log::Lines()[1].message, "........Rotate Control : -1");
    // The press at 90 was refused and the one back took a single degree.
    EXPECT_NEAR(Yaw(), 89, 1e-3);
}

TEST_F(MobileCraneTest, TheRopeStepsByATenthForcingXAndZToOneAndStopsAtItsLimits) {
    MobileCrane* crane = Load();
    Transform* rope = T("Crane/Turret/Boom/Inner/Rope");
    crane->RopeControl(-1);
    EXPECT_NEAR(rope->localScale().y, 1.6f, 1e-4);
    EXPECT_EQ(rope->localScale().x, 1);
    EXPECT_EQ(rope->localScale().z, 1);
    // From 1.6 five calls move the rope, the last from 2.0, still under 2.05, to 2.1. The
    // remaining five are refused.
    for (int i = 0; i < 10; ++i) crane->RopeControl(-1);
    EXPECT_NEAR(rope->localScale().y, 2.1f, 1e-4) << "the limit is tested before the step";
    // An x and z of 4 would be reset to 1 by any write of the scale, so they reveal whether a
    // refused step still writes.
    rope->SetLocalScale({4, 2.1f, 4});
    crane->RopeControl(-1);
    EXPECT_EQ(rope->localScale().x, 4) << "a step that changes nothing leaves the scale alone";
    // Twelve calls shorten the rope from 2.1, the last from 1.0, still above 0.95, to 0.9; the
    // other eight change nothing.
    for (int i = 0; i < 20; ++i) crane->RopeControl(1);
    EXPECT_NEAR(rope->localScale().y, 0.9f, 1e-4);
}

TEST_F(MobileCraneTest, TheInnerBoomRunsTwoUnitsASecondAlongItsOwnAxisAndSaysSo) {
    MobileCrane* crane = Load();
    Transform* inner = T("Crane/Turret/Boom/Inner");
    Log::Clear();
    Input::HoldAxis("InnerPart", 1);
    for (int i = 0; i < 20; ++i) FixedStep();
    Input::HoldAxis("InnerPart", 0);
    // 0.5 to 1.0 in steps of 0.04: the step from 0.98 ends at 1.02, then the limit holds.
    EXPECT_NEAR(inner->localPosition().z, 1.02f, 1e-3);
    EXPECT_NEAR(inner->localPosition().y, 0, 1e-5) << "along its own z, not the boom's pitch";
    // Thirteen steps of 0.04 lead from 0.5 to 1.02. The seven refused steps of the twenty log
    // nothing.
    EXPECT_EQ(LogCount("Moving Forward"), 13);
    // Called directly, outside a physics step, it still moves by 0.04.
    crane->InnerPartMove(-1);
    EXPECT_NEAR(inner->localPosition().z, 0.98f, 1e-3);
    EXPECT_EQ(LogCount("Moving Backward"), 1);
}

TEST_F(MobileCraneTest, TheHookHangsAtTheRopesEndAndTheRopeStraightDown) {
    Load();
    Input::HoldAxis("BigPart", -1);
    // Five steps of one degree take the boom from -20 to -25.
    for (int i = 0; i < 5; ++i) FixedStep();
    Input::HoldAxis("BigPart", 0);
    // The hook is put at the rope's end before the rope is turned back, so it lags a pitching
    // boom by one step: one still step brings them together.
    FixedStep();
    Transform* rope = T("Crane/Turret/Boom/Inner/Rope");
    EXPECT_NEAR(MobileCrane::Wrap(rope->localEuler().x), 25, 1e-3) << "turned back by the boom's -25";
    // Checked in world space, because the rope's own angle only cancels the boom's pitch and says
    // nothing by itself about hanging straight.
    Vector3 down = rope->ToWorldDirection({0, -1, 0});
    EXPECT_NEAR(down.y, -1, 1e-4);
    // The hook was loaded at x 50, far from the crane, so it can only be here by having been
    // moved.
    Vector3 hook = T("Hook")->position(), end = T("Crane/Turret/Boom/Inner/Rope/End")->position();
    EXPECT_NEAR((hook - end).Magnitude(), 0, 1e-4);
}

TEST_F(MobileCraneTest, AnUnsetPartIsSaidOnceAndItsControlDoesNothing) {
    LoadScene(R"({ "scene": "Crane", "objects": [
      { "name": "Crane", "components": [ { "type": "MobileCrane", "ropeExtensionMaxValue": 5 } ] } ] })");
    // No frame has run since loading, so messages from the very first step are counted too.
    Log::Clear();
    Input::HoldAxis("BigPart", 1);
    Input::HoldAxis("Rope", -1);
    // Three steps with both axes held would give three messages each if the report were repeated.
    // The hook is reported as well, though no axis drives it.
    for (int i = 0; i < 3; ++i) FixedStep();
    Input::HoldAxis("BigPart", 0);
    Input::HoldAxis("Rope", 0);
    EXPECT_EQ(LogCount("bigPart is not set"), 1);
    EXPECT_EQ(LogCount("rope is not set"), 1);
    EXPECT_EQ(LogCount("hook is not set"), 1);
}

}  // namespace
}  // namespace bm::test
