// The walking variant's ending: both characters turn around, walk for 2 s, and the controller goes.
#include "DialougeFixture.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "shell/DialougeSystem.h"

namespace bm::test {
namespace {

int CountLines(const std::string& text) {
    int n = 0;
    for (auto& l : Log::Lines()) n += l.message == text;
    return n;
}

TEST_F(DialougeTest, WalkingVariantTurnsBothAroundAndEndsTwiceWhenTheyArrive) {
    DialougeSetup s;
    s.lines1 = {"A"};
    s.lines2 = {"B"};
    ASSERT_NE(LoadConversation(s), nullptr);
    EXPECT_EQ(DialougeSystem::instance.Get(), Find("Talk")->Find<DialougeSystem>());
    PlayThrough();  // presses continue after B: the ending begins
    ASSERT_TRUE(Log::Contains("Dialouges End"));
    Transform* p1 = Find("Person1")->transform();
    Transform* p2 = Find("Person2")->transform();
    EXPECT_NEAR(p1->localEuler().y, 270.0f, 0.01f) << "90 at its place, turned by 180 at once";
    EXPECT_NEAR(p2->localEuler().y, 90.0f, 0.01f);

    // A second press during the walk-off changes nothing.
    Controller()->Continue();
    EXPECT_NEAR(p1->localEuler().y, 270.0f, 0.01f);

    RunFor(1.9);
    EXPECT_FALSE(Gone());
    EXPECT_EQ(CountLines("....Dialouge Ends Here"), 0);
    RunFor(0.2);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(CountLines("....Dialouge Ends Here"), 2) << "each character's arrival ends it";
    // The return place is the character itself, so it stays where the conversation was.
    EXPECT_NEAR(p1->position().x, 4.0f, 1e-3f);
}

TEST_F(DialougeTest, PersonOneWithoutLinesEndsTwoSecondsAfterTheStart) {
    DialougeSetup s;
    s.lines2 = {"B"};
    ASSERT_NE(LoadConversation(s), nullptr);
    RunFor(1.9);
    EXPECT_FALSE(Gone());
    RunFor(0.2);
    EXPECT_TRUE(Gone());
    EXPECT_TRUE(Log::Contains("....Dialouge Ends Here"));
    EXPECT_FALSE(Log::Contains("Dialouges End"));
    EXPECT_EQ(Box(2), "") << "person 2 never speaks";
}

}  // namespace
}  // namespace bm::test
