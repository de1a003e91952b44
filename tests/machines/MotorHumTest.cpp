// A machine's motor hums while one of its controls is held and fades out after the release.
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/HeadlessTest.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/input/Input.h"

namespace bm::test {
namespace {

// The crane's hook button (a 100x100 element at the centre of the screen) and its motor.
constexpr const char* kCrane = R"({"scene": "Crane", "objects": [
    {"name": "Crane", "components": [
        {"type": "SoundSource", "clip": "hum"},
        {"type": "MotorHum", "axes": ["Rope", "BigPart"], "volume": 0.6, "fadeOut": 0.5}]},
    {"name": "Controls", "components": [{"type": "Canvas"}], "children": [
        {"name": "HookUp", "components": [{"type": "UIRect", "size": [100, 100]}, {"type": "Image"},
            {"type": "ScreenAxisButton", "axisName": "Rope", "axisValue": 1}]}]}]})";

class MotorHumTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(kCrane);
        Step();
        hum = Find("Crane")->Find<SoundSource>();
    }
    long Starts() {
        const auto& r = AudioSystem::Get().Record();
        return std::count_if(r.begin(), r.end(), [](const auto& s) { return s.clip == "hum" && s.source == "Crane"; });
    }
    SoundSource* hum = nullptr;
};

TEST_F(MotorHumTest, PressingAControlStartsTheLoopAndReleasingFadesItOut) {
    RunFor(0.5);
    EXPECT_FALSE(hum->isPlaying()) << "silent until a control is held";
    Input::PointerDown({640, 360});  // the finger on the hook button
    Step(2);
    ASSERT_TRUE(hum->isPlaying());
    EXPECT_TRUE(hum->loop);
    EXPECT_FLOAT_EQ(hum->volume, 0.6f);
    EXPECT_EQ(Starts(), 1);

    Input::PointerUp({640, 360});
    RunFor(0.25);
    EXPECT_TRUE(hum->isPlaying()) << "fading";
    EXPECT_LT(hum->volume, 0.6f);
    EXPECT_GT(hum->volume, 0.0f);
    // Held again while fading: the same loop comes back up, not a second start.
    Input::HoldAxis("BigPart", -1);
    Step();
    EXPECT_FLOAT_EQ(hum->volume, 0.6f);
    EXPECT_EQ(Starts(), 1);
    Input::HoldAxis("BigPart", 0);
    RunFor(0.6);
    EXPECT_FALSE(hum->isPlaying()) << "faded out and stopped";

    Input::KeyDown("y");  // the keyboard's hook up: a new press, a new start
    Step(2);
    EXPECT_TRUE(hum->isPlaying());
    EXPECT_EQ(Starts(), 2);
    Input::KeyUp("y");
    Step();
}

TEST_F(MotorHumTest, BadSettingsAreRefused) {
    for (const char* field : {R"("volume": 1.5)", R"("fadeOut": -1)"}) {
        std::string e = LoadError(std::string(R"({"scene": "S", "objects": [{"name": "M", "components": [
            {"type": "MotorHum", )") +
                                  field + "}]}]}");
        EXPECT_NE(e.find("M"), std::string::npos) << e;
        EXPECT_NE(e.find(std::string(field).substr(1, 6)), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace bm::test
