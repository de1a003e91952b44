// The animal switches of the pond and arrivals levels: one of "Idle", "Walk", "Swim" true.
#include "../support/HeadlessTest.h"
#include "missions/Mission3AI.h"
#include "missions/Mission4AI.h"
#include "platform/anim/Animator.h"

namespace bm::test {
namespace {

// Drives one animator through the switches of two scripts and checks after each call which of its
// three bools are on. Both scripts act on the same animator, so the state left by one call is the
// starting point of the next. The bools are read back as one string, which lets a single
// comparison catch a missing bool as well as an extra one.
class Mission3AITest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Idle and Walk both start true, so the first switch, CDSwim, has to clear two bools and
        // not just one.
        LoadScene(R"({"scene": "T", "objects": [
            {"name": "Hippo", "components": [{"type": "Animator", "parameters": [
              {"name": "Idle", "value": true}, {"name": "Walk", "value": true}, {"name": "Swim"}]}]},
            {"name": "Scripts", "components": [{"type": "Mission3AI"}, {"type": "Mission4AI"}]}]})");
        Step(1);
        anim = Find("Hippo")->Find<Animator>();
    }
    // Joins the names of the true bools with "+": Idle and Walk together give "Idle+Walk", none
    // gives an empty string.
    std::string On() {
        std::string s;
        for (const char* b : {"Idle", "Walk", "Swim"})
            if (anim->GetBool(b)) s += std::string(s.empty() ? "" : "+") + b;
        return s;
    }
    Animator* anim = nullptr;
};

template <class Script>
void Walk(Script* s, Animator* anim, const std::string& op) {
    if (op == "CDIdle") s->CDIdle(anim);
    if (op == "CDWalk") s->CDWalk(anim);
    if (op == "CDSwim") s->CDSwim(anim);
}

TEST_F(Mission3AITest, EachSwitchLeavesExactlyItsOwnBoolTrue) {
    ASSERT_NE(Mission3AI::Instance.Get(), nullptr);
    ASSERT_NE(Mission4AI::instance.Get(), nullptr);
    for (const char* op : {"CDSwim", "CDIdle", "CDWalk", "CDSwim"}) {
        Walk(Mission3AI::Instance.Get(), anim, op);
        // Dropping the first two characters turns "CDSwim" into "Swim", the bool that must be on
        // alone.
        EXPECT_EQ(On(), std::string(op).substr(2)) << "Mission3AI " << op;
    }
    for (const char* op : {"CDWalk", "CDIdle", "CDSwim"}) {
        Walk(Mission4AI::instance.Get(), anim, op);
        EXPECT_EQ(On(), std::string(op).substr(2)) << "Mission4AI " << op;
    }
    // Swim is still on from the last round of the loop, so a change made by this call would show.
    Mission3AI::Instance->CDIdle(nullptr);  // no animator: said, nothing else
    EXPECT_EQ(On(), "Swim");
}

}  // namespace
}  // namespace bm::test
