// The engine's loop follows the throttle: idle at rest, louder as the truck is driven, and its
// start is in the audio system's record.
#include <gtest/gtest.h>

#include <string>

#include "../../support/HeadlessTest.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/input/Input.h"
#include "platform/packages/EngineSound.h"

namespace bm::test {
namespace {

// Loads a truck with an engine sound, holds the "Vertical" axis and reads the volume of the
// truck's sound source as game time passes. The volume moves over time, so each check needs a
// RunFor after the input changes. A second test loads scenes with one bad field each and reads the
// load error.
constexpr const char* kTruck = R"({"scene": "Drive", "objects": [
    {"name": "Ground", "components": [{"type": "HeightFieldCollider", "size": [400, 2, 400]}]},
    {"name": "Truck", "position": [0, 0.8, 0], "components": [
        {"type": "BoxCollider", "size": [2, 1, 4], "center": [0, 0.5, 0]},
        {"type": "RigidBody", "mass": 1500},
        {"type": "VehicleController", "maxSpeed": 40},
        {"type": "SoundSource", "clip": "engine"},
        {"type": "EngineSound", "idleVolume": 0.2, "fullVolume": 0.9}]}]})";

class EngineSoundTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kTruck);
        // The component belongs to the loaded scene, so it is looked up after LoadScene and would
        // have to be looked up again after another load.
        source = Find("Truck")->Find<SoundSource>();
    }
    SoundSource* source = nullptr;
};

TEST_F(EngineSoundTest, TheLoopRunsFromTheStartAndItsVolumeFollowsTheThrottle) {
    RunFor(1);
    ASSERT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->loop);
    EXPECT_NEAR(source->volume, 0.2f, 0.02f) << "idling";
    const auto& record = AudioSystem::Get().Record();
    // Stops the test here, because front() on an empty record is undefined.
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front().clip, "engine");
    EXPECT_EQ(record.front().source, "Truck");

    Input::HoldAxis("Vertical", 1);
    RunFor(0.1);
    const float rising = source->volume;
    EXPECT_GT(rising, 0.3f);
    RunFor(1.5);
    // Just under the scene's fullVolume of 0.9.
    EXPECT_GT(source->volume, 0.85f) << "full throttle";
    Input::HoldAxis("Vertical", 0);
    // A jump straight back to idle would read 0.2, so a value above 0.3 this soon shows a gradual
    // fall.
    RunFor(0.05);
    EXPECT_GT(source->volume, 0.3f) << "eases down while the truck still rolls";
    EXPECT_EQ(record.size(), 1u) << "one loop, started once";
}

TEST_F(EngineSoundTest, BadVolumesAreRefused) {
    for (const char* field : {R"("idleVolume": -0.1)", R"("fullVolume": 1.5)", R"("response": -1)"}) {
        std::string e = LoadError(std::string(R"({"scene": "S", "objects": [{"name": "V", "components": [
            {"type": "EngineSound", )") +
                                  field + "}]}]}");
        EXPECT_NE(e.find("V"), std::string::npos) << e;
        // Skips the opening quote and takes eight characters, so the error must contain
        // "idleVolu", "fullVolu" or "response".
        EXPECT_NE(e.find(std::string(field).substr(1, 8)), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace bm::test
