// The countdown's warning: once as the time left passes 20 s, never for a countdown begun below it.
#include <algorithm>

#include "LevelSceneFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "shell/CountdownWarning.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

class CountdownWarningTest : public LevelSceneFixture {
protected:
    long Warnings() {
        const auto& r = AudioSystem::Get().Record();
        return std::count_if(r.begin(), r.end(),
                             [](const auto& s) { return s.clip == "warning" && s.source == "Managers"; });
    }
};

TEST_F(CountdownWarningTest, TheWarningSoundsOnceAsTheCountdownPassesTwentySeconds) {
    struct Case {
        float start;      // seconds on the clock
        double quietFor;  // seconds in which no warning sounds
        double heardBy;   // seconds after which it has sounded (0: never)
    };
    const Case cases[] = {{90, 69.9, 70.1}, {20.5, 0.4, 0.6}, {12, 13, 0}, {20, 21, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Preferences::Instance().SetLevel(1);
        LoadHud();
        GameObject* managers = Find("Managers");
        managers->Add<SoundSource>()->clip.name = "warning";
        managers->Add<CountdownWarning>();
        Step(2);
        AudioSystem::Get().Reset();
        GameManager::instance->Timer(c.start);
        RunFor(c.quietFor);
        EXPECT_EQ(Warnings(), 0);
        if (c.heardBy > 0) {
            RunFor(c.heardBy - c.quietFor);
            EXPECT_EQ(Warnings(), 1);
        }
        RunFor(c.start + 2 - (c.heardBy > 0 ? c.heardBy : c.quietFor));  // to the end of the countdown and past
        EXPECT_EQ(Warnings(), c.heardBy > 0 ? 1 : 0) << "once per countdown";
    }
}

}  // namespace
}  // namespace bm::test
