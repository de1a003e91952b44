// The animal switching shared by AnimalsAnimator_SWS, Mission5AI and Mission7AI: one listed state
// on, the path speed that goes with it, the 2-second checks of a stop request, and capture.
#include <functional>
#include <string>

#include "../support/HeadlessTest.h"
#include "machines/AnimalsAnimator_SWS.h"
#include "machines/Mission5AI.h"
#include "machines/Mission7AI.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/packages/PathFollower.h"

namespace bm::test {
namespace {

// The Animator parameters of both animals, and also the order in which On() joins the names.
// Adding a name here adds it to each animal's Animator, but not to the list of states its switches
// clear.
const char* const kStates[] = {"Idle", "Walk", "Run", "Attack", "Jump", "Bite", "NearCage", "Swim"};

// Two animals on a long path at speed 2: Lion (its own AnimalsAnimator_SWS, default states) and
// Hippo (which swims); the lion levels' scripts sit on Scripts.
std::string Scene() {
    std::string params;
    for (const char* s : kStates) params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + s + R"("})";
    // `extra` is pasted into the AnimalsAnimator_SWS object right after its type, so it is either
    // empty, which leaves the component's defaults, or starts with a comma. The path is 500 long;
    // at the highest speed used, 3, that is well over two minutes, so no test reaches its end.
    auto animal = [&](const std::string& name, const std::string& extra) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "Animator", "parameters": [)" + params +
               R"(]}, {"type": "PathFollower", "path": "Path", "speed": 2, "loopType": "Once"},
                  {"type": "AnimalsAnimator_SWS")" +
               extra + "}]}";
    };
    return R"({"scene": "Z", "objects": [
        {"name": "Path", "children": [{"name": "A"}, {"name": "B", "position": [500, 0, 0]}]},
        {"name": "Scripts", "components": [{"type": "Mission5AI"}, {"type": "Mission7AI"}]},
        )" +
           animal("Lion", "") + ",\n" + animal("Hippo", R"(, "animationStates": ["Idle", "Walk", "Swim"])") + "]}";
}

// Holds the lion and the three components that can switch it. The pointers belong to the scene
// loaded last: Reload replaces all of them together, and a copy taken before it must not be used
// afterwards.
class AnimationSwitchTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Reload();
    }
    // A fresh copy of the scene, one frame in.
    void Reload() {
        LoadScene(Scene());
        Step(1);
        lion = Find("Lion");
        anim = lion->Find<Animator>();
        sws = lion->Find<AnimalsAnimator_SWS>();
        m5 = Find("Scripts")->Find<Mission5AI>();
        m7 = Find("Scripts")->Find<Mission7AI>();
    }
    // The states that are on, in list order, joined by spaces.
    std::string On(Animator* a) {
        std::string on;
        for (const char* s : kStates)
            if (a->GetBool(s)) on += std::string(on.empty() ? "" : " ") + s;
        return on;
    }
    // Reads through the path follower, so it can be called only while the lion has one; after a
    // capture it is gone.
    float Speed() { return lion->Find<PathFollower>()->speed; }
    // Counts messages equal to the whole text, not those containing it, among the lines since the
    // last Log::Clear. Hence the clear before each action whose messages are counted.
    static int LogCount(const std::string& text) {
        int n = 0;
        for (auto& l : Log::Lines()) n += l.message == text;
        return n;
    }
    GameObject* lion = nullptr;
    Animator* anim = nullptr;
    AnimalsAnimator_SWS* sws = nullptr;
    Mission5AI* m5 = nullptr;
    Mission7AI* m7 = nullptr;
};

// Runs seven switches through each of the three components, 21 combinations, to show that the
// shared behaviour is the same whichever one is called. The member pointers differ in form: the
// animal's own component takes no argument, the mission scripts are handed the Animator.
TEST_F(AnimationSwitchTest, EachSwitchTurnsOnItsStateOnlyAndSetsItsPathSpeed) {
    // speed < 0: the switch leaves the speed as it was (2, or 1 set just before).
    using Own = void (AnimalsAnimator_SWS::*)();
    using Lion5 = void (Mission5AI::*)(Animator*);
    using Lion7 = void (Mission7AI::*)(Animator*);
    struct Case {
        const char* state;
        float speed;
        Own own;
        Lion5 lion5;
        Lion7 lion7;
    };
    const Case cases[] = {
        {"Idle", 0, &AnimalsAnimator_SWS::Idle, &Mission5AI::LionIdle, &Mission7AI::LionIdle},
        {"Walk", 1.5f, &AnimalsAnimator_SWS::Walk, &Mission5AI::LionWalk, &Mission7AI::LionWalk},
        {"Run", 3, &AnimalsAnimator_SWS::Run, &Mission5AI::LionRun, &Mission7AI::LionRun},
        {"Attack", 3, &AnimalsAnimator_SWS::Attack, &Mission5AI::LionAttack, &Mission7AI::LionAttack},
        {"Jump", -1, &AnimalsAnimator_SWS::Jump, &Mission5AI::LionJump, &Mission7AI::LionJump},
        {"Bite", 0, &AnimalsAnimator_SWS::Bite, &Mission5AI::LionBite, &Mission7AI::LionBite},
        {"NearCage", -1, &AnimalsAnimator_SWS::NearCage, &Mission5AI::LionNearCage, &Mission7AI::LionNearCage},
    };
    const char* const who[] = {"AnimalsAnimator_SWS", "Mission5AI", "Mission7AI"};
    for (const Case& c : cases) {
        for (int w = 0; w < 3; ++w) {
            SCOPED_TRACE(std::string(c.state) + " by " + who[w]);
            for (const char* st : kStates) anim->SetBool(st, true);  // "Swim" is not listed: left alone
            // 1 is a speed that none of the switches sets (they use 0, 1.5 and 3), so finding 1
            // afterwards proves that Jump and NearCage left it alone.
            lion->Find<PathFollower>()->SetSpeed(1);
            Log::Clear();
            AnimalsAnimator_SWS* own = sws;
            Mission5AI* lion5 = m5;
            Mission7AI* lion7 = m7;
            if (w == 0) (own->*c.own)();
            if (w == 1) (lion5->*c.lion5)(anim);
            if (w == 2) (lion7->*c.lion7)(anim);
            // All eight states were on beforehand. The expected result, for example "Walk Swim",
            // shows that the other listed states were cleared and that one outside the lion's list
            // was not.
            EXPECT_EQ(On(anim), std::string(c.state) + " Swim");
            EXPECT_EQ(LogCount(std::string("Start ") + c.state), 1);
            EXPECT_FLOAT_EQ(Speed(), c.speed < 0 ? 1 : c.speed);
        }
    }
}

TEST_F(AnimationSwitchTest, AStateOutsideTheListOnlyClearsTheListedOnes) {
    // Gives the call something to clear; without it an empty result would prove nothing.
    anim->SetBool("Walk", true);
    Log::Clear();
    sws->Swim();  // the lion does not swim
    EXPECT_EQ(On(anim), "");
    EXPECT_EQ(Log::Lines().size(), 0u) << "nothing is logged";
    EXPECT_FLOAT_EQ(Speed(), 2) << "the speed is unchanged";

    Animator* hippo = Find("Hippo")->Find<Animator>();
    // The hippo lists Idle, Walk and Swim only. Run therefore survives the switch, and "Run Swim"
    // is the right result, unlike the lion, which ends with nothing on.
    hippo->SetBool("Run", true);  // not in the hippo's list: left alone
    Find("Hippo")->Find<AnimalsAnimator_SWS>()->Swim();
    EXPECT_EQ(On(hippo), "Run Swim");
    EXPECT_EQ(LogCount("Start Swim"), 1);
}

TEST_F(AnimationSwitchTest, AStopRequestSwitchesOffOnlyStatesYoungerThanTwoSeconds) {
    struct Case {
        const char* what;
        std::function<void()> run;
        bool runOnAfterwards;
    } cases[] = {
        {"stop 1 s after the switch: off when its 2 s end",
         [this] {
             // On at 0, stop requested at 1. The check comes at 2, so the state is still on at 1.9
             // and off at 2.1.
             m5->LionRun(anim);
             RunFor(1);
             m5->StopLionCurrentAnimation();
             RunFor(0.9);
             EXPECT_TRUE(anim->GetBool("Run")) << "still on before its 2 s";
             RunFor(0.2);
         },
         false},
        {"stop 3 s after the switch: stays on",
         [this] {
             // The check at 2 finds no request yet. The one made at 3 comes after it, and no
             // further check follows, so the state is still on at 6.
             m5->LionRun(anim);
             RunFor(3);
             m5->StopLionCurrentAnimation();
             RunFor(3);
         },
         true},
        {"a second switch 1 s later sets the flag again before the first check",
         [this] {
             // Switched at 0, stop requested at 0.5, switched again at 1. The second switch
             // withdraws the request, so the checks at 2 and at 3 both leave the state on; the
             // case ends at 4, after both.
             m5->LionRun(anim);
             RunFor(0.5);
             m5->StopLionCurrentAnimation();
             RunFor(0.5);
             m5->LionRun(anim);
             RunFor(3);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts its times from a fresh scene, so neither the Run state nor a stop
        // request carries over from the one before.
        Reload();
        c.run();
        EXPECT_EQ(anim->GetBool("Run"), c.runOnAfterwards);
    }
}

TEST_F(AnimationSwitchTest, TheFlagsOfTheThreeComponentsAreTheirOwn) {
    // A stop request clears the flag of the component it is made on. The mission scripts keep
    // theirs, even though all three can switch the same lion.
    sws->StopCurrentAnimation();
    EXPECT_FALSE(sws->CheckAnimation());
    EXPECT_TRUE(m5->CheckAnimation());
    EXPECT_TRUE(m7->CheckAnimation());
    sws->Walk();
    EXPECT_TRUE(sws->CheckAnimation()) << "every switch sets the flag again";
}

TEST_F(AnimationSwitchTest, CaptureStopsTheAnimalForGoodAndLaterSpeedsFindNoFollower) {
    for (int who = 0; who < 2; ++who) {
        SCOPED_TRACE(who == 0 ? "Captured" : "LionCaptured");
        Reload();
        m5->LionRun(anim);
        // A second at speed 3, so the animal is under way when it is caught and standing still
        // afterwards means something.
        RunFor(1);
        if (who == 0)
            sws->Captured();
        else
            m5->LionCaptured(anim);
        EXPECT_EQ(On(anim), "Idle");
        // Taken right after the capture and compared a frame later, to show that not even the next
        // frame moves it on.
        Vector3 at = lion->transform()->position();
        Step(1);
        EXPECT_EQ(lion->Find<PathFollower>(), nullptr) << "the path follower is removed";
        EXPECT_EQ(lion->transform()->position(), at) << "it stands where it was caught";

        Log::Clear();
        m5->LionRun(anim);  // a later switch still switches; its speed has nowhere to go
        sws->Walk();
        RunFor(1);
        // Both switches reached the same Animator: LionRun turned Run on and Walk then cleared it.
        // Each also tried to set its speed, which is why one message from each component is
        // expected, 3 from the first and 1.5 from the second.
        EXPECT_EQ(On(anim), "Walk");
        EXPECT_EQ(lion->transform()->position(), at);
        EXPECT_EQ(LogCount("Mission5AI on Scripts: Lion has no path follower; speed 3 not set"), 1);
        EXPECT_EQ(LogCount("AnimalsAnimator_SWS on Lion: Lion has no path follower; speed 1.5 not set"), 1);
    }
}

TEST_F(AnimationSwitchTest, WithoutAnAnimatorASwitchIsToldAndChangesNothing) {
    Log::Clear();
    m5->LionWalk(nullptr);
    m7->LionCaptured(nullptr);
    EXPECT_EQ(LogCount("Mission5AI on Scripts: no animator to switch"), 1);
    EXPECT_EQ(LogCount("Mission7AI on Scripts: no animator to switch"), 1);
    EXPECT_TRUE(m5->CheckAnimation());
    // Reading the speed also shows that the lion still has its path follower: a capture without an
    // Animator removes nothing.
    EXPECT_FLOAT_EQ(Speed(), 2);
}

TEST_F(AnimationSwitchTest, DelayedCallRunsAtOnceForNoTimeAndOtherwiseAfterItInGameTime) {
    // The two calls add different amounts, so the total tells which ran and how often: 1 after the
    // first, 11 once the second has run too, and 21 if that one were repeated.
    int ran = 0;
    m5->DelayedCall([&] { ++ran; }, 0);
    EXPECT_EQ(ran, 1) << "in the same call";
    sws->DelayedCall([&] { ran += 10; }, 1);
    RunFor(0.9);
    EXPECT_EQ(ran, 1);
    RunFor(0.2);
    EXPECT_EQ(ran, 11);
    RunFor(2);
    EXPECT_EQ(ran, 11) << "once";
}

}  // namespace
}  // namespace bm::test
