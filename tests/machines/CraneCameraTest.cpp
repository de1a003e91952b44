// The crane levels' camera frames the hook with the load to lift, then with where it goes.
#include "CraneLevelFixture.h"
#include "machines/HookPick.h"
#include "platform/render/Camera.h"

namespace bm::test {
namespace {

// Checks which object the camera frames along with the hook while loads are lifted and handed
// over. The test moves load A onto the hook, lets the contact make HookPick carry it, then hands
// it over with ActiveNextPickAble, reading followFrame at each stage. Site X stands first in
// objectsAnim and matches no load, so taking the site at the load's own index would give X instead
// of A.
const char* kCraneLevel = R"([
  { "name": "Hook", "position": [0, 6, 0], "components": [
      { "type": "BoxCollider", "size": [0.5, 0.5, 0.5] }, { "type": "RigidBody", "gravity": false },
      { "type": "HookPick", "tagsToBePicked": "Load",
        "objectsAnim": ["Level2/Sites/X", "Level2/Sites/A", "Level2/Sites/B"],
        "pickAbles": ["Level2/A", "Level2/B"] } ] },
  { "name": "A", "tag": "Load", "position": [20, 0, 0],
    "components": [ { "type": "BoxCollider" } ], "children": [ { "name": "Indicator" } ] },
  { "name": "B", "tag": "Load", "position": [-20, 0, 0],
    "components": [ { "type": "BoxCollider", "enabled": false } ],
    "children": [ { "name": "Indicator", "active": false } ] },
  { "name": "Sites", "children": [ { "name": "X", "active": false }, { "name": "A", "active": false },
                                   { "name": "B", "active": false } ] },
  { "name": "Cam", "components": [
      { "type": "Camera", "main": true, "follow": "Level2/Hook", "followOffset": [0, 9, -13] },
      { "type": "CraneCamera", "hook": "Level2/Hook" } ] } ])";

class CraneCameraTest : public CraneLevelFixture {};

TEST_F(CraneCameraTest, TheHookIsFramedWithTheNextLoadThenWithItsPlace) {
    StartLevel(kCraneLevel);
    Camera* cam = Get<Camera>("Level2/Cam");
    EXPECT_EQ(cam->followFrame.Get(), Find("Level2/A")) << "the load to lift";
    Place("Level2/A", {0, 6, 0});  // the hook takes it
    // Stops the test here if the pick did not happen, because the framing checked next depends on
    // a carried load.
    ASSERT_EQ(Get<HookPick>("Level2/Hook")->Carried(), Find("Level2/A"));
    EXPECT_EQ(cam->followFrame.Get(), Find("Level2/Sites/A")) << "where the carried load goes";
    Get<HookPick>("Level2/Hook")->ActiveNextPickAble();
    // The handover call runs no frame itself; this step gives the camera one in which to turn to
    // load B.
    Step();
    EXPECT_EQ(cam->followFrame.Get(), Find("Level2/B")) << "the next load";
}

}  // namespace
}  // namespace bm::test
