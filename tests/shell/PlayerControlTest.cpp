// The one answer to "does the player have control now?" in the game scene: the truck, the cranes
// and the excavator answer the player while a level is played, and stand still once it is
// complete or over and while level 4's opening conversation runs.
#include <gtest/gtest.h>

#include <cmath>

#include "../support/HeadlessTest.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/packages/VehicleController.h"
#include "shell/DialougeSystem3D.h"
#include "shell/GameManager.h"
#include "shell/PlayerControl.h"

namespace bm::test {
namespace {

class PlayerControlTest : public HeadlessTest {
protected:
    void OpenLevel(int level) {
        Store::Instance().SetInt("level", level);
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
        std::string error;
        ASSERT_TRUE(SceneManager::Get().LoadSceneNow("Game", &error)) << error;
        RunFor(1.5);
    }
    // How far the machine has gone: a joint's turn or reach, or the truck's throttle.
    float Reading(const std::string& path, bool position) {
        const Transform* t = Find(path)->transform();
        const Vector3 v = position ? t->localPosition() : t->localEuler();
        return v.x + v.y + v.z;
    }
};

TEST_F(PlayerControlTest, MachinesStandStillOnceTheLevelIsCompleteOrOver) {
    const struct {
        int level;
        const char* axis;
        const char* part;  // the part the axis moves
        bool reach;        // it slides (position) rather than turns (angles)
    } machines[] = {
        {2, "BigPart", "Level2/Crane/Base/Turret/Boom", false},
        {3, "ExcvatorBody", "Level3/Excavator/Model/Tracks/Cab", false},
        {11, "StateScroll", "Level11/Crane/Tower/Jib/Rail/Trolley", true},
    };
    for (const char* end : {"LevelComplete", "GameOver"})
        for (const auto& m : machines) {
            SCOPED_TRACE(std::string(end) + " on level " + std::to_string(m.level));
            Engine::ResetWorld();
            OpenLevel(m.level);
            ASSERT_TRUE(PlayerControl::Now());
            Input::HoldAxis(m.axis, 1);
            const float before = Reading(m.part, m.reach);
            RunFor(0.3);
            EXPECT_GT(std::fabs(Reading(m.part, m.reach) - before), 1e-3f) << "the part answers while played";
            Input::HoldAxis(m.axis, 0);
            if (std::string(end) == "LevelComplete")
                GameManager::instance->LevelComplete();
            else
                GameManager::instance->GameOver();
            EXPECT_FALSE(PlayerControl::Now());
            EXPECT_FALSE(Input::PlayerHasControl());
            Input::HoldAxis(m.axis, -1);
            const float held = Reading(m.part, m.reach);
            RunFor(0.3);
            EXPECT_FLOAT_EQ(Reading(m.part, m.reach), held) << "the part stands still";
            Input::HoldAxis(m.axis, 0);
        }
}

TEST_F(PlayerControlTest, TheTruckWaitsForLevel4sTalkToEndAndBrakesOnceTheLevelIsComplete) {
    OpenLevel(4);
    auto* truck = Find("Truck")->Find<VehicleController>();
    ASSERT_TRUE(truck);
    ASSERT_TRUE(DialougeSystem3D::instance);
    Input::HoldAxis("Vertical", 1);
    RunFor(0.5);
    EXPECT_FALSE(PlayerControl::Now()) << "the keeper is talking";
    EXPECT_EQ(truck->throttle(), 0);
    EXPECT_TRUE(truck->canControl) << "the level's own switch is left as the level set it";
    // The player reads the talk through to its end.
    for (int i = 0; i < 40 && DialougeSystem3D::instance; ++i) {
        DialougeSystem3D::instance->Continue();
        RunFor(0.5);
    }
    ASSERT_FALSE(DialougeSystem3D::instance) << "the talk has ended";
    RunFor(0.2);
    EXPECT_TRUE(PlayerControl::Now());
    EXPECT_EQ(truck->throttle(), 1);
    GameManager::instance->LevelComplete();
    RunFor(0.2);
    EXPECT_EQ(truck->throttle(), 0);
    Input::HoldAxis("Vertical", 0);
}

TEST_F(PlayerControlTest, OutsideALevelThePlayerHasControl) {
    EXPECT_FALSE(GameManager::instance);
    EXPECT_TRUE(PlayerControl::Now());
    EXPECT_TRUE(Input::PlayerHasControl());
}

}  // namespace
}  // namespace bm::test
