#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

constexpr float kTol = 1e-4f;

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = kTol) {
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                         << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                         << ")";
}

// Euler angles compared on the circle, so 359.99997 and 0 count as the same reading.
::testing::AssertionResult SameAngles(const Vector3& actual, const Vector3& expected, float tol = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        float d = WrapAngle180(actual[i] - expected[i]);
        if (d > tol || d < -tol || actual[i] < 0 || actual[i] >= 360)
            return ::testing::AssertionFailure()
                   << "euler (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
                   << ", " << expected.y << ", " << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

std::string Vec(const Vector3& v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

class TransformTest : public HeadlessTest {
protected:
    Transform* T(const std::string& path) {
        GameObject* go = Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->transform() : nullptr;
    }
};

struct PoseCase {
    const char* name;
    Vector3 parentPos, parentEuler, parentScale;
    Vector3 childPos, childEuler;
    Vector3 worldPos, worldEuler;
};

TEST_F(TransformTest, WorldPoseOfAChildUnderARotatedScaledParent) {
    // Expected values worked out by hand: yaw +90 turns forward to right and right to back,
    // pitch +90 turns up to forward, roll +90 turns right to up; the parent's scale applies
    // along the parent's own axes before its rotation.
    const PoseCase cases[] = {
        {"plain offset", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, 0}, {2, 2, 3}, {0, 0, 0}},
        {"yaw turns the offset", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {0, 0, 0}, {10, 0, -2}, {0, 90, 0}},
        {"yaw, forward offset", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {0, 0, 0}, {12, 0, 0}, {0, 90, 0}},
        {"pitch with tall scale", {0, 0, 0}, {90, 0, 0}, {1, 3, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 3}, {90, 0, 0}},
        {"roll with wide scale", {0, 5, 0}, {0, 0, 90}, {2, 1, 1}, {1, 0, 0}, {0, 0, 0}, {0, 7, 0}, {0, 0, 90}},
        {"yaws add up and wrap", {0, 0, 0}, {0, 350, 0}, {1, 1, 1}, {0, 0, 0}, {0, 20, 0}, {0, 0, 0}, {0, 10, 0}},
        {"child roll under parent yaw",
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {0, 0, 0},
         {0, 0, -10},
         {0, 0, 0},
         {0, 90, 350}},
        {"child pitch under parent yaw",
         {0, 0, 0},
         {0, 90, 0},
         {1, 1, 1},
         {0, 0, 0},
         {-10, 0, 0},
         {0, 0, 0},
         {350, 90, 0}},
        {"negative scale mirrors", {0, 0, 0}, {0, 0, 0}, {-1, 1, 1}, {2, 1, 0}, {0, 0, 0}, {-2, 1, 0}, {0, 0, 0}},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoadScene(R"({"scene": "S", "objects": [{"name": "P", "position": )" + Vec(c.parentPos) + R"(, "euler": )" +
                  Vec(c.parentEuler) + R"(, "scale": )" + Vec(c.parentScale) +
                  R"(, "children": [{"name": "C", "position": )" + Vec(c.childPos) + R"(, "euler": )" +
                  Vec(c.childEuler) + "}]}]}");
        Transform* child = T("P/C");
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(Near(child->position(), c.worldPos));
        EXPECT_TRUE(SameAngles(child->euler(), c.worldEuler));
        // The round trip through world space gives back the local values.
        EXPECT_TRUE(Near(child->parent()->ToLocalPoint(child->position()), c.childPos));
    }
}

TEST_F(TransformTest, ThreeLevelsCompose) {
    // G yaws 90 at the origin; P sits one metre ahead of G (world +x) and yaws another 90;
    // C sits one metre ahead of P, which now faces world -z.
    LoadScene(R"({"scene": "S", "objects": [{"name": "G", "euler": [0, 90, 0], "children": [
        {"name": "P", "position": [0, 0, 1], "euler": [0, 90, 0], "children": [
            {"name": "C", "position": [0, 0, 1]}]}]}]})");
    EXPECT_TRUE(Near(T("G/P")->position(), {1, 0, 0}));
    EXPECT_TRUE(Near(T("G/P/C")->position(), {1, 0, -1}));
    EXPECT_TRUE(SameAngles(T("G/P/C")->euler(), {0, 180, 0}));
    EXPECT_TRUE(Near(T("G/P/C")->forward(), {0, 0, -1}));
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentWritesTheMatchingLocalValues) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "P", "position": [10, 0, 0], "euler": [0, 90, 0],
        "scale": [2, 2, 2], "children": [{"name": "C"}]}]})");
    Transform* c = T("P/C");
    c->SetPosition({10, 0, -2});
    EXPECT_TRUE(Near(c->localPosition(), {1, 0, 0}));
    c->SetEuler({0, 100, 0});
    EXPECT_TRUE(SameAngles(c->localEuler(), {0, 10, 0}));
    EXPECT_TRUE(SameAngles(c->euler(), {0, 100, 0}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    const char* scene = R"({"scene": "S", "objects": [
        {"name": "P", "position": [10, 0, 0], "euler": [0, 90, 0], "scale": [2, 2, 2]},
        {"name": "A", "position": [10, 0, -2], "euler": [0, 90, 0], "scale": [4, 4, 4]},
        {"name": "B", "position": [1, 0, 0], "euler": [0, 30, 0], "scale": [3, 3, 3]}]})";
    LoadScene(scene);
    Transform* p = T("P");

    // Keeping the world pose rewrites the local values against the new parent.
    Transform* a = T("A");
    a->Reparent(p, true);
    ASSERT_EQ(a->parent(), p);
    EXPECT_TRUE(Near(a->position(), {10, 0, -2}));
    EXPECT_TRUE(SameAngles(a->euler(), {0, 90, 0}));
    EXPECT_TRUE(Near(a->localPosition(), {1, 0, 0}));
    EXPECT_TRUE(SameAngles(a->localEuler(), {0, 0, 0}));
    EXPECT_TRUE(Near(a->localScale(), {2, 2, 2}));
    EXPECT_TRUE(Near(a->worldScale(), {4, 4, 4}));

    // Keeping the local values moves the object with the parent.
    Transform* b = T("B");
    b->Reparent(p, false);
    EXPECT_TRUE(Near(b->localPosition(), {1, 0, 0}));
    EXPECT_TRUE(Near(b->localScale(), {3, 3, 3}));
    EXPECT_TRUE(Near(b->position(), {10, 0, -2}));
    EXPECT_TRUE(SameAngles(b->euler(), {0, 120, 0}));
    EXPECT_EQ(Find("P/B"), b->gameObject());
    EXPECT_EQ(Find("B"), nullptr);

    // Back to the scene root with the world pose: the object stays where it is.
    Vector3 before = b->position();
    b->Reparent(nullptr, true);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(Find("B"), b->gameObject());
    EXPECT_TRUE(Near(b->position(), before));
    EXPECT_TRUE(Near(b->localScale(), {6, 6, 6}));

    // An object cannot go under its own descendant.
    a->Reparent(nullptr, true);
    b->Reparent(a, true);
    a->Reparent(b, true);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, TranslateMovesAlongTheObjectsOwnAxesOrTheWorlds) {
    // The parent's scale must not stretch the step: a metre along its own axes is a metre.
    LoadScene(R"({"scene": "S", "objects": [{"name": "P", "euler": [0, 90, 0], "scale": [2, 2, 2],
        "children": [{"name": "C", "euler": [0, -90, 0], "children": [{"name": "D", "euler": [0, 90, 0]}]}]}]})");
    Transform* c = T("P/C");    // faces world forward
    Transform* d = T("P/C/D");  // faces world right
    c->Translate({0, 0, 1});
    EXPECT_TRUE(Near(c->position(), {0, 0, 1}));
    Vector3 dStart = d->position();
    d->Translate({0, 0, 1});
    EXPECT_TRUE(Near(d->position(), dStart + Vector3{1, 0, 0}));
    d->Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(d->position(), dStart + Vector3{1, 0, 1}));
    d->Translate({0, 1, 0});
    EXPECT_TRUE(Near(d->position(), dStart + Vector3{1, 1, 1}));

    // At the root the parent is the world: the same steps, without a chain to walk.
    LoadScene(R"({"scene": "S", "objects": [{"name": "R", "position": [1, 0, 0], "euler": [0, 90, 0]}]})");
    Transform* r = T("R");
    r->Translate({0, 0, 2});
    EXPECT_TRUE(Near(r->position(), {3, 0, 0}));
    r->Translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(Near(r->position(), {3, 0, 2}));
    EXPECT_TRUE(Near(r->localPosition(), {3, 0, 2}));
}

TEST_F(TransformTest, ManySmallTurnsAddUpAndStayARotation) {
    // A machine turning a little every frame: a full circle of 0.1 degree steps about each axis
    // comes back where it started, and the rotation never drifts off unit length.
    LoadScene(R"({"scene": "S", "objects": [{"name": "A"}]})");
    Transform* a = T("A");
    const Vector3 steps[] = {{0, 0.1f, 0}, {0.1f, 0, 0}, {0, 0, 0.1f}, {0.05f, 0.05f, 0.05f}};
    for (const Vector3& step : steps) {
        SCOPED_TRACE(Vec(step));
        a->SetLocalRotation(Quaternion::Identity());
        float worst = 0;
        for (int i = 0; i < 3600; ++i) {
            a->Rotate(step);
            const Quaternion q = a->localRotation();
            worst = std::max(worst, std::abs(Quaternion::Dot(q, q) - 1.0f));
        }
        EXPECT_LE(worst, 1e-5f);
        if (step.x == 0 || step.y == 0 || step.z == 0) {
            EXPECT_LE(Quaternion::Angle(a->localRotation(), Quaternion::Identity()), 0.05f);
        }
    }
}

TEST_F(TransformTest, RotateTurnsAboutOwnOrWorldAxes) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "A", "euler": [0, 90, 0]}, {"name": "B", "euler": [0, 90, 0]}]})");
    // Own x after a yaw of 90 is world -z: pitching about it tips forward (world +x) down.
    T("A")->Rotate({90, 0, 0});
    EXPECT_TRUE(Near(T("A")->forward(), {0, -1, 0}));
    // World x: the forward (+x) lies on the axis and stays; up turns to world forward.
    T("B")->Rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(Near(T("B")->forward(), {1, 0, 0}));
    EXPECT_TRUE(Near(T("B")->up(), {0, 0, 1}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpAsCloseAsPossible) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "P", "position": [0, 0, 0], "euler": [0, 0, 40],
        "scale": [3, 1, 1], "children": [{"name": "Eye"}]}]})");
    Transform* eye = T("P/Eye");
    struct Case {
        Vector3 target;
        Vector3 euler;
    } cases[] = {
        {{10, 0, 10}, {0, 45, 0}},
        {{0, 10, 10}, {315, 0, 0}},  // looking up reads as a negative pitch
        {{0, -10, 10}, {45, 0, 0}},
        {{-5, 0, 0}, {0, 270, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.x + c.target.y * 100);
        eye->LookAt(c.target);
        EXPECT_TRUE(Near(eye->forward(), c.target.Normalized()));
        EXPECT_TRUE(SameAngles(eye->euler(), c.euler));
        EXPECT_NEAR(Vector3::Dot(eye->right(), Vector3::Up()), 0.0f, 1e-4f);  // no roll
    }
    // Looking at its own position changes nothing.
    Vector3 before = eye->euler();
    eye->LookAt(eye->position());
    EXPECT_TRUE(SameAngles(eye->euler(), before));
}

}  // namespace
}  // namespace bm::test
