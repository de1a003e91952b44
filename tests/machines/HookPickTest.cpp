// The hook: picking by tag, carrying, the next load, the last load, and the class-wide flags.
#include "CraneLevelFixture.h"
#include "machines/HookPick.h"
#include "platform/physics/BoxCollider.h"

namespace bm::test {
namespace {

// A hook at the origin, two loads in lifting order (the second not yet ready), a tagged stray load
// without children, and the objects a pick can switch on (two of them named after load A).
const char* kHookLevel = R"([
  { "name": "Hook", "components": [
      { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] }, { "type": "RigidBody", "gravity": false },
      { "type": "HookPick", "tagsToBePicked": "Load",
        "objectsAnim": ["Level2/Anim/X", "Level2/Anim/A", "Level2/Anim/A2"],
        "pickAbles": ["Level2/A", "Level2/B"] } ] },
  { "name": "A", "tag": "Load", "position": [20, 0, 0], "euler": [0, 30, 0],
    "components": [ { "type": "BoxCollider" } ], "children": [ { "name": "Indicator" } ] },
  { "name": "B", "tag": "Load", "position": [-20, 0, 0],
    "components": [ { "type": "BoxCollider", "enabled": false } ],
    "children": [ { "name": "Indicator", "active": false } ] },
  { "name": "Stray", "tag": "Load", "position": [0, 0, 20], "components": [ { "type": "BoxCollider" } ] },
  { "name": "Anim", "children": [
      { "name": "X", "active": false }, { "name": "A", "active": false }, { "name": "A2", "active": false } ] } ])";

// The flags once and picked belong to the class and not to one hook, so they carry over from test
// to test; each test calls Start first to load a level that sets them again.
class HookPickTest : public CraneLevelFixture {
protected:
    HookPick* Start() {
        StartLevel(kHookLevel);
        // The second object named A is found by its own path.
        Find("Level2/Anim/A2")->name = "A";
        return Get<HookPick>("Level2/Hook");
    }
    Vector3 At(const std::string& path) { return Find(path)->transform()->position(); }
};

TEST_F(HookPickTest, WakingMakesTheHookAKinematicTriggerAndTheSceneStartFreesIt) {
    // Both flags get the opposite of the values expected below, so the test passes only if
    // starting the level sets them.
    HookPick::once = false;
    HookPick::picked = true;
    HookPick* hook = Start();
    EXPECT_EQ(HookPick::instance.Get(), hook);
    // The scene does not mark this collider as a trigger, so the hook must have done it on waking.
    EXPECT_TRUE(Get<BoxCollider>("Level2/Hook")->isTrigger);
    EXPECT_TRUE(HookPick::once);
    EXPECT_FALSE(HookPick::picked);
    EXPECT_EQ(hook->Current(), 0);
}

TEST_F(HookPickTest, APickRetagsTheLoadSwitchesOnTheFirstMatchFinishesTheObjectiveAndHidesTheIndicator) {
    HookPick* hook = Start();
    // The hook stands at the origin, so moving the load there makes the contact that picks it.
    Place("Level2/A", {0, 0, 0});
    EXPECT_EQ(hook->Carried(), Find("Level2/A"));
    EXPECT_EQ(Find("Level2/A")->tag, "Untagged");
    EXPECT_FALSE(HookPick::once);
    EXPECT_TRUE(HookPick::picked);
    EXPECT_TRUE(Active("Level2/Anim/A"));
    EXPECT_FALSE(Active("Level2/Anim/A2")) << "only the first object of that name";
    EXPECT_FALSE(Active("Level2/Anim/X"));
    EXPECT_FALSE(Active("Level2/A/Indicator"));
    EXPECT_EQ(Objective(), 1);
}

TEST_F(HookPickTest, TheLoadFollowsTheHooksPositionAndASecondLoadIsIgnoredWhileOneIsCarried) {
    HookPick* hook = Start();
    Place("Level2/A", {0, 0, 0});
    // Away from the origin on all three axes, so a coordinate that was not followed would show in
    // the distance.
    Place("Level2/Hook", {3, 2, 1});
    EXPECT_NEAR((At("Level2/A") - Vector3(3, 2, 1)).Magnitude(), 0, 1e-4);
    EXPECT_NEAR(Find("Level2/A")->transform()->euler().y, 30, 1e-3) << "its rotation is left alone";
    // The stray carries the right tag and touches the hook; it is refused because a load is
    // already carried, and its unchanged tag proves it.
    Place("Level2/Stray", {3, 2, 1});
    EXPECT_EQ(Find("Level2/Stray")->tag, "Load");
    EXPECT_EQ(hook->Carried(), Find("Level2/A"));
    EXPECT_EQ(Objective(), 1);
}

TEST_F(HookPickTest, TheNextLoadIsMadeReadyAndTheLastLoadCompletesTheLevelOnceAndStaysOnTheHook) {
    HookPick* hook = Start();
    Place("Level2/A", {0, 0, 0});
    // The handover releases A and readies B, whose collider and indicator are off in the scene;
    // until then B could not touch the hook.
    hook->ActiveNextPickAble();
    EXPECT_TRUE(Get<BoxCollider>("Level2/B")->enabled());
    EXPECT_TRUE(Active("Level2/B/Indicator"));
    EXPECT_TRUE(HookPick::once);
    EXPECT_FALSE(HookPick::picked);
    EXPECT_EQ(hook->Carried(), nullptr);
    Place("Level2/Hook", {0, 5, 0});
    EXPECT_NEAR(At("Level2/A").y, 0, 1e-4) << "the handed-over load stays where it is";

    Place("Level2/B", {0, 5, 0});
    EXPECT_EQ(Objective(), 2);
    // B is the last load, so the first call completes the level; the second call checks that
    // completion is not repeated.
    hook->ActiveNextPickAble();
    hook->ActiveNextPickAble();
    Step(2);
    const long first = LogIndex("Level Complete Fun");
    EXPECT_GE(first, 0);
    EXPECT_EQ(LogIndex("Level Complete Fun", first + 1), -1) << "completed once";
    EXPECT_TRUE(Active("Canvas/LevelComplete"));
    // Unlike A after its handover, B still follows the hook, because no next load takes its place.
    Place("Level2/Hook", {1, 6, 0});
    EXPECT_NEAR((At("Level2/B") - Vector3(1, 6, 0)).Magnitude(), 0, 1e-4) << "the last load stays on the hook";
}

TEST_F(HookPickTest, APickedLoadWithoutChildrenOrMatchIsCarriedWithNothingSwitched) {
    HookPick* hook = Start();
    // The stray has no child to hide and its name matches nothing in objectsAnim, so the pick must
    // cope with both and leave A's indicator alone.
    Place("Level2/Stray", {0, 0, 0});
    EXPECT_EQ(hook->Carried(), Find("Level2/Stray"));
    EXPECT_FALSE(Active("Level2/Anim/A"));
    EXPECT_FALSE(Active("Level2/Anim/X"));
    EXPECT_TRUE(Active("Level2/A/Indicator"));
}

}  // namespace
}  // namespace bm::test
