// One-shots, the record of started clips and the volumes of each kind of sound.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/audio/AudioSystem.h"
#include "platform/device/Settings.h"

namespace bm::test {
namespace {

// Settings belong to the whole process, so the values found in SetUp are put back in TearDown;
// otherwise volumes set by one test would carry over into the next.
class AudioSystemTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        saved = Settings::All();
    }
    void TearDown() override {
        Settings::Set(saved);
        HeadlessTest::TearDown();
    }
    nlohmann::json saved;
};

TEST_F(AudioSystemTest, OneShotsPlayAndAreRecordedWhileTheGameIsPaused) {
    LoadScene(R"({"scene": "S", "objects": []})");
    AudioSystem& a = AudioSystem::Get();
    AudioSystem::SetPaused(true);
    EXPECT_TRUE(a.PlayOnce("click", 1, "Canvas/Btn"));
    EXPECT_FALSE(a.PlayOnce("no-such-clip", 1, "Canvas/Btn")) << "a missing clip plays nothing";
    // Two calls, one entry: the refused clip leaves no record, only a log line. The size is
    // asserted first because the next lines index element 0.
    ASSERT_EQ(a.Record().size(), 1u);
    EXPECT_EQ(a.Record()[0].clip, "click");
    EXPECT_EQ(a.Record()[0].source, "Canvas/Btn");
    EXPECT_TRUE(Log::Contains("no-such-clip"));
    AudioSystem::SetPaused(false);
    a.Reset();
    EXPECT_TRUE(a.Record().empty());
}

TEST_F(AudioSystemTest, VolumesOfMusicAndEffectsComeFromTheSettingsClamped) {
    struct Case {
        nlohmann::json audio;
        float music, effects;
    } cases[] = {
        {nullptr, 1, 1},
        {{{"musicVolume", 0.4}, {"effectsVolume", 0.9}}, 0.4f, 0.9f},
        {{{"musicVolume", -2}, {"effectsVolume", 7}}, 0, 1},
    };
    for (const Case& c : cases) {
        // Starting from the saved settings keeps the cases independent. A null case removes the
        // whole "audio" entry, which must give full volume, 1; out of range values go to the
        // nearest limit, -2 to 0 and 7 to 1.
        nlohmann::json all = saved;
        if (c.audio.is_null())
            all.erase("audio");
        else
            all["audio"] = c.audio;
        Settings::Set(all);
        EXPECT_FLOAT_EQ(AudioSystem::MusicVolume(), c.music) << c.audio;
        EXPECT_FLOAT_EQ(AudioSystem::EffectsVolume(), c.effects) << c.audio;
    }
}

}  // namespace
}  // namespace bm::test
