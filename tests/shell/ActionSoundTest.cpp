// The sounds of the player's actions: the acting object's SoundSource with that clip, else a
// one-shot said once in the log; and in the real game, every kind of work heard where it is done.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "../support/HeadlessTest.h"
#include "app/RunnerFixture.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/Log.h"
#include "shell/ActionSound.h"

namespace bm::test {
namespace {

constexpr const char* kScene = R"({"scene": "Sounds", "objects": [
    {"name": "Crane", "components": [{"type": "SoundSource", "clip": "hook"}, {"type": "SoundSource", "clip": "place"}]},
    {"name": "Bare"}]})";

class ActionSoundTest : public HeadlessTest {
protected:
    long Starts(const std::string& clip, const std::string& source) {
        const auto& r = AudioSystem::Get().Record();
        return std::count_if(r.begin(), r.end(), [&](const auto& s) { return s.clip == clip && s.source == source; });
    }
};

TEST_F(ActionSoundTest, TheSourceWithTheClipPlaysElseAOneShotSaidOnce) {
    LoadScene(kScene);
    Step();
    GameObject* crane = Find("Crane");
    ActionSound::Play(crane, "place");
    EXPECT_EQ(Starts("place", "Crane"), 1);
    EXPECT_EQ(Starts("hook", "Crane"), 0) << "only the source with that clip";
    EXPECT_TRUE(crane->FindAll<SoundSource>()[1]->isPlaying());
    ActionSound::Play(crane, "place", false);
    EXPECT_EQ(Starts("place", "Crane"), 1) << "a sound still playing goes on when not restarted";
    ActionSound::Play(crane, "place");
    EXPECT_EQ(Starts("place", "Crane"), 2);

    ActionSound::Play(Find("Bare"), "crash");
    ActionSound::Play(Find("Bare"), "crash");
    EXPECT_EQ(Starts("crash", "Bare"), 2) << "heard without a source of its own";
    long told = 0;
    for (const auto& line : Log::Lines())
        if (line.message.find("no SoundSource with clip \"crash\" on Bare") != std::string::npos) ++told;
    EXPECT_EQ(told, 1);
    ActionSound::Play(nullptr, "crash");  // nothing to play it on: silence, no crash
}

class ActionSoundInPlayTest : public RunnerFixture {};

// The bots play the whole game; each kind of work is heard from the object whose component does
// it, through the SoundSource the game scene gives that object.
TEST_F(ActionSoundInPlayTest, EveryKindOfWorkIsHeardWhereItIsDone) {
    const std::string dumpFile = (dir_ / "dump.json").string();
    RunResult r = Run("--autoplay --scenario tests/bots/WholeGame.scenario --dump '" + dumpFile + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    const nlohmann::json dump = ReadJson(dumpFile);
    std::map<std::string, std::set<std::string>> typesAt;  // object path -> its component types
    for (const auto& o : dump["objects"])
        for (const auto& c : o["components"]) typesAt[o["path"]].insert(c["type"]);
    const std::map<std::string, std::set<std::string>> doers = {
        {"hook", {"HookPick", "Mission9AI"}},  // the hook of a crane, the crane truck's poles
        {"place", {"CageConstruction", "PlacingPalet", "DragAndPlace", "Mission9AI"}},
        {"scoop", {"ExcavatorHandDigging"}},
        {"soil", {"ExcavatorHandDigging", "AsphaltSpreader"}},
        {"spill", {"AsphaltDropper"}},
        {"brick", {"Vortex"}},
        {"cement", {"Vortex"}},
        {"crash", {"BreakingSideBarriers"}},
        {"paint", {"PaintingBrush", "RoadPainter"}},
        {"winch", {"MotorHum"}},
        {"engine", {"EngineSound"}},
        {"lion", {"Animator"}},
        {"animals", {"Animator"}},
        {"crowd", {"OnTriggerAction"}},  // the visitors meeting the bus
    };
    for (const auto& [clip, types] : doers) {
        SCOPED_TRACE(clip);
        int heard = 0;
        for (const auto& a : dump["audio"]) {
            if (a["clip"] != clip) continue;
            ++heard;
            const std::set<std::string>& at = typesAt[a["source"]];
            EXPECT_TRUE(std::any_of(types.begin(), types.end(), [&](const std::string& t) { return at.count(t); }))
                << a["source"] << " played it";
        }
        EXPECT_GT(heard, 0);
    }
    EXPECT_EQ(r.output.find("ActionSound: no SoundSource"), std::string::npos) << "the game scene gives each a source";
}

}  // namespace
}  // namespace bm::test
