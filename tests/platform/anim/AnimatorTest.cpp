#include <gtest/gtest.h>

#include <algorithm>

#include "../../support/HeadlessTest.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/core/Transform.h"

namespace bm::test {
namespace {

// A clip holding the root's child "Body" at height `y` (a one-key track).
AnimationClip Hold(const std::string& name, float y) {
    AnimationClip c;
    c.name = name;
    AnimationTrack t;
    t.node = "Body";
    t.times = {0};
    t.values = {0, y, 0};
    c.tracks.push_back(t);
    return c;
}

int WarningsContaining(const std::string& text) {
    return static_cast<int>(std::count_if(Log::Lines().begin(), Log::Lines().end(), [&](const LogLine& l) {
        return l.level == LogLevel::Warning && l.message.find(text) != std::string::npos;
    }));
}

class AnimatorTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ClipLibrary::Add(Hold("Idle", 0), "animal.glb#Idle");
    }
    // An animal whose states are chosen by parameters of the same names, with a 0.5 s cross-fade;
    // "Walk" is written inline and moves Body from 1 to 3 in its first second.
    Animator* LoadAnimal(const std::string& extra = "") {
        LoadScene(R"({"scene": "A", "objects": [{"name": "Lion", "components": [{"type": "Animator",
            "parameters": [{"name": "Idle", "value": true}, {"name": "Walk"}], "crossFade": 0.5,
            "states": [{"name": "Idle", "clip": "animal.glb#Idle"},
                       {"name": "Walk", "clip": {"name": "Walk", "tracks": [{"node": "Body", "path": "translation",
                            "times": [0, 1, 2], "values": [[0, 1, 0], [0, 3, 0], [0, 1, 0]]}]}}])" +
                  extra + R"(}], "children": [{"name": "Body"}]}]})");
        body = Find("Lion/Body")->transform();
        return Find("Lion")->Find<Animator>();
    }
    float Y() { return body->localPosition().y; }
    Transform* body = nullptr;
};

TEST_F(AnimatorTest, ABoolPicksTheStateAndTheCrossFadeBlendsThePoses) {
    Animator* a = LoadAnimal();
    Step(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(Y(), 0);
    // Both parameters true: the state keeps playing while its own parameter holds.
    a->SetBool("Walk", true);
    Step(3);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_TRUE(a->NextState().empty());

    a->SetBool("Idle", false);
    Step(15);  // a quarter of a second into the fade: half way
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_EQ(a->NextState(), "Walk");
    EXPECT_NEAR(a->FadeWeight(), 0.5f, 1e-4f);
    // Idle holds 0, Walk is at 1.5 a quarter second in: the blend is half of that.
    EXPECT_NEAR(Y(), 0.75f, 1e-3f);
    Step(15);
    EXPECT_EQ(a->CurrentState(), "Walk");
    EXPECT_TRUE(a->NextState().empty());
    EXPECT_NEAR(Y(), 2.0f, 1e-3f);  // half a second into Walk, no blend any more
    EXPECT_TRUE(a->GetBool("Walk"));
}

TEST_F(AnimatorTest, ExplicitTransitionsNeedAllTheirConditions) {
    // The crane's swing: entered on PlaceLeft, left when it is cleared, with no fade either way.
    Animator* a = LoadAnimal(R"(, "transitions": [
        {"from": "Idle", "to": "Walk", "duration": 0,
         "conditions": [{"parameter": "Walk"}, {"parameter": "Idle", "value": false}]},
        {"from": "Walk", "to": "Idle", "duration": 0, "conditions": [{"parameter": "Walk", "value": false}]}])");
    Step(1);
    a->SetBool("Walk", true);
    Step(1);
    EXPECT_EQ(a->CurrentState(), "Idle");  // Idle is still true
    a->SetBool("Idle", false);
    Step(1);
    EXPECT_EQ(a->CurrentState(), "Walk");
    EXPECT_NEAR(Y(), 1 + 2.0f / 60, 1e-4f);  // jumped in, one frame played
    a->SetBool("Walk", false);
    Step(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(Y(), 0);
}

TEST_F(AnimatorTest, StandsStillWhileTheTimeScaleIsZero) {
    Animator* a = LoadAnimal(R"(, "defaultState": "Walk")");
    Step(12);
    float y = Y();
    float t = a->StateTime();
    Time::timeScale = 0;
    Step(30);
    EXPECT_FLOAT_EQ(Y(), y);
    EXPECT_FLOAT_EQ(a->StateTime(), t);
    Time::timeScale = 1;
    Step(6);
    EXPECT_NEAR(a->StateTime(), t + 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, AnUnknownParameterWarnsOnceAndChangesNothing) {
    Animator* a = LoadAnimal();
    Step(1);
    a->SetBool("Swim", true);
    a->SetBool("Swim", false);
    EXPECT_FALSE(a->GetBool("Swim"));
    a->SetTrue("Jump");
    EXPECT_EQ(WarningsContaining("no parameter \"Swim\""), 1);
    EXPECT_EQ(WarningsContaining("no parameter \"Jump\""), 1);
    EXPECT_EQ(a->parameters.size(), 2u);
    Step(1);
    EXPECT_EQ(a->CurrentState(), "Idle");
}

TEST_F(AnimatorTest, ScenesNameClipsOrWriteThemInlineAndBadClipsDoNotLoad) {
    auto scene = [](const std::string& clip) {
        return R"({"scene": "A", "objects": [{"name": "Door", "components": [{"type": "Animator",
            "states": [{"name": "Open", "clip": )" +
               clip + "}]}]}]}";
    };
    struct Case {
        const char* clip;
        const char* error;  // empty: loads
    } cases[] = {
        {R"("animal.glb#Idle")", ""},
        {R"({"asset": "animal.glb#Idle"})", ""},
        {R"({"tracks": [{"path": "euler", "times": [0, 1], "values": [[0, 0, 0], [0, 90, 0]]}]})", ""},
        {R"("animal.glb#Run")", "unknown animation clip \"animal.glb#Run\""},
        {R"({"tracks": [{"path": "spin", "times": [0], "values": [[0, 0, 0]]}]})", "tracks[0]: path"},
        {R"({"tracks": [{"times": [0, 1], "values": [[0, 0, 0], [1, 1]]}]})", "values[1]: expected 3 numbers"},
        {R"({"tracks": [{"times": [1, 0], "values": [[0, 0, 0], [1, 1, 1]]}]})", "times must increase"},
        {R"({"tracks": [{"times": [0], "values": [[0, 0, 0]], "loop": true}]})", "unknown key \"loop\""},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(scene(c.clip));
        if (!*c.error) {
            EXPECT_EQ(error, "") << c.clip;
            continue;
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.clip << " -> " << error;
        EXPECT_NE(error.find("Door"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace bm::test
