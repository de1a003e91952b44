// Analytics reporter: start-up events and the level results of the end-of-level hooks.
#include "../shell/LevelSceneFixture.h"
#include "analytics/My_Game_Analytics.h"
#include "platform/core/SceneLoader.h"
#include "platform/time/Time.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

const char* kScene = R"({ "scene": "Start", "objects": [
  { "name": "Analytics", "components": [ { "type": "My_Game_Analytics" } ] } ] })";

class My_Game_AnalyticsTest : public LevelSceneFixture {
protected:
    static Json Events() { return ServiceLog::All()["analytics"]; }
    static Json Event(const char* service, const char* kind, const std::string& name, Json value,
                      Json fields = Json::object()) {
        return {{"service", service}, {"kind", kind}, {"name", name}, {"value", value}, {"fields", fields}};
    }
};

TEST_F(My_Game_AnalyticsTest, CreationRegistersAndReportsTheStartToFacebookEachTime) {
    LoadScene(kScene);
    EXPECT_EQ(My_Game_Analytics::instance.Get(), Get<My_Game_Analytics>("Analytics"));
    EXPECT_EQ(Events(), Json::array({Event("facebook", "initialize", "", nullptr),
                                     Event("facebook", "activateApp", "", nullptr),
                                     Event("facebook", "appEvent", "Brindlemoor Game is Start", nullptr)}));

    // A reporter created later takes over and reports the start again, without a second init.
    ServiceLog::Clear();
    auto later = SceneLoader::Read(Json::parse(R"({ "scene": "Again", "objects": [
        { "name": "Analytics2", "components": [ { "type": "My_Game_Analytics" } ] } ] })"), "again.scene.json", -1);
    ASSERT_TRUE(later) << later.error;
    World::Get().AddScene(std::move(later.scene));
    EXPECT_EQ(My_Game_Analytics::instance.Get(), Get<My_Game_Analytics>("Analytics2"));
    EXPECT_EQ(Events(), Json::array({Event("facebook", "activateApp", "", nullptr),
                                     Event("facebook", "appEvent", "Brindlemoor Game is Start", nullptr)}));
}

TEST_F(My_Game_AnalyticsTest, GameStartIsReportedThreeSecondsOfGameTimeAfterTheSceneStarts) {
    LoadScene(kScene);
    ServiceLog::Clear();
    Step(1);
    Time::timeScale = 0;
    RunFor(5);
    Time::timeScale = 1;
    RunFor(2.9);
    EXPECT_TRUE(Events().empty());
    RunFor(0.2);
    EXPECT_EQ(Events(), Json::array({Event("fabric", "levelStart", "Brindlemoor V(1.8) (Ostrel 2.18.2.1)", nullptr),
                                     Event("gameAnalytics", "initialize", "", nullptr),
                                     Event("gameAnalytics", "progression", "Brindlemoor", nullptr,
                                           {{"status", "Start"}})}));
    EXPECT_TRUE(Log::Contains("event send"));
}

TEST_F(My_Game_AnalyticsTest, LevelResultsGoToAllThreeServicesInOrder) {
    LoadScene(kScene);
    Preferences::Instance().SetLevel(3);
    ServiceLog::Clear();
    My_Game_Analytics::instance->Level_Up(3);
    EXPECT_EQ(Events(), Json::array({Event("fabric", "levelEnd", "Level Complete 3", nullptr),
                                     Event("gameAnalytics", "progression", "Level Completed ", 3,
                                           {{"status", "Complete"}}),
                                     Event("facebook", "appEvent", "Level Completed  ", 3.0)}));
    ServiceLog::Clear();
    My_Game_Analytics::instance->Level_Failed(7);
    EXPECT_EQ(Events(), Json::array({Event("fabric", "custom", "Failed At Level 7", nullptr),
                                     Event("gameAnalytics", "progression", "Failed At Level ", 7, {{"status", "Fail"}}),
                                     Event("facebook", "appEvent", "Failed At Level ", 7.0)}));
}

}  // namespace
}  // namespace bm::test
