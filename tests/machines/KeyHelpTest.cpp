// The help button's keys: beside the last briefing (which it still shows), the keys of the
// machines the running level uses, as Input binds them. Played through the real game scene.
#include <string>

#include "app/RunnerFixture.h"

namespace bm::test {
namespace {

class KeyHelpTest : public RunnerFixture {
protected:
    // The dump's component `type` on the object at `path`.
    static nlohmann::json Component(const nlohmann::json& dump, const std::string& path, const std::string& type) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path)
                for (const auto& c : o["components"])
                    if (c["type"] == type) return c;
        ADD_FAILURE() << "no " << type << " on " << path;
        return {};
    }
    static bool Active(const nlohmann::json& dump, const std::string& path) {
        for (const auto& o : dump["objects"])
            if (o["path"] == path) return o["activeInTree"].get<bool>();
        return false;
    }
};

TEST_F(KeyHelpTest, HelpShowsTheLastBriefingAndTheKeysOfTheLevelsMachines) {
    const std::string drive = "Driving: W S or Up Down drive and reverse, A D or Left Right steer, Space brakes";
    struct Case {
        int level;
        std::string keys;
    };
    const Case cases[] = {
        {1, drive},  // the pallet truck
        {2, "Mobile crane: Q E turn, R F boom up / down, G T boom in / out, H Y rope down / up"},
        {3, drive + "\nExcavator: Q E turn the cab, R F boom up / down, G T arm, H Y bucket"},
        {11, "Tower crane: Q E turn the jib, G T trolley in / out, H Y rope down / up"},
        {12, "Drag with the mouse or a finger"},  // the truck stands by, but nobody drives
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const std::string dumpFile = (dir_ / "dump.json").string();
        RunResult r = RunScenario("scene Game\nstore-int level " + std::to_string(c.level) +
                                      "\nrun 2\nat 2 click Canvas/HUD/HelpButton\nrun 2.5\n",
                                  "--dump '" + dumpFile + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const nlohmann::json dump = ReadJson(dumpFile);
        EXPECT_EQ(Component(dump, "Canvas/HUD/Keys", "KeyHelp")["shown"], c.keys);
        EXPECT_EQ(Component(dump, "Canvas/HUD/Keys/Box/Text", "Text")["text"], c.keys);
        EXPECT_TRUE(Active(dump, "Canvas/HUD/Keys/Box"));
        EXPECT_TRUE(Active(dump, "Canvas/HUD/Briefing"));
        EXPECT_EQ(Component(dump, "Canvas/HUD/Briefing/Text", "Text")["text"],
                  Component(dump, "Managers", "GameManager")["lastMsg"]);
    }
}

}  // namespace
}  // namespace bm::test
