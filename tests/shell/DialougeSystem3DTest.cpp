// The level-opening variant: optional places, and an ending that fades the screen and completes
// the current objective at once.
#include "DialougeFixture.h"
#include "missions/MissionAI.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "shell/DialougeSystem3D.h"

namespace bm::test {
namespace {

// Spliced in front of the Canvas object, hence the trailing comma. There are two objectives so
// that completing the first moves the index from 0 to 1, and the overlay starts with alpha 0 so
// that any opacity seen later comes from the fade.
const char* kLevel = R"(
    {"name": "Fade", "components": [{"type": "Canvas"}], "children": [
      {"name": "Overlay", "components": [{"type": "UIRect"}, {"type": "Image", "color": [0, 0, 0, 0]}]}]},
    {"name": "Managers", "components": [{"type": "GameManager", "pnPleaseWait": {"ref": "Fade/Overlay"}}]},
    {"name": "Mission", "components": [{"type": "MissionAI",
      "missionObjectives": [{"objectiveBriefing": ""}, {"objectiveBriefing": ""}]}]},)";

// Reads the mission's current objective through its reflected field list, by name. If no field has
// that name the result stays 0.
int Objective() {
    Json j = Codec<int>::Write(0);
    for (auto& f : MissionAI::instance->Type()->fields)
        if (f.name == "currentObjective") j = f.write(static_cast<const Component*>(MissionAI::instance.Get()));
    return j.get<int>();
}

TEST_F(DialougeTest, LevelVariantWithoutLinesFadesAndCompletesTheObjectiveAfterTwoSeconds) {
    DialougeSetup s;
    s.type = "DialougeSystem3D";
    s.lines2 = {"B"};
    s.extraObjects = kLevel;
    ASSERT_NE(LoadConversation(s), nullptr);
    // 1.9 s and then 2.1 s bracket the two-second ending: nothing yet at the first check,
    // everything done at the second.
    RunFor(1.9);
    EXPECT_EQ(Objective(), 0);
    RunFor(0.2);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(Objective(), 1);
    EXPECT_TRUE(Log::Contains("....Dialouge Ends Here"));
    // The fade starts opaque and clears over 2 s.
    Image* overlay = Find("Fade/Overlay")->Find<Image>();
    // This is about 1.1 s into the fade, so the alpha must lie strictly between its two ends.
    RunFor(1.0);
    EXPECT_GT(overlay->color.a, 0.0f);
    EXPECT_LT(overlay->color.a, 1.0f);
}

TEST_F(DialougeTest, LevelVariantEndsAtOnceOnTheLastContinue) {
    DialougeSetup s;
    s.type = "DialougeSystem3D";
    s.lines1 = {"A"};
    s.lines2 = {"B"};
    s.extraObjects = kLevel;
    ASSERT_NE(LoadConversation(s), nullptr);
    PlayThrough();
    EXPECT_EQ(Objective(), 1) << "completed in the same call as the last Continue";
    Step();
    EXPECT_TRUE(Gone());
    // 90 is the heading of Place1, taken on arrival; turning around would make it 270.
    EXPECT_NEAR(Find("Person1")->transform()->euler().y, 90.0f, 0.01f) << "nobody turns around";
}

TEST_F(DialougeTest, LevelVariantLeavesACharacterWithoutAPlaceWhereItStands) {
    DialougeSetup s;
    s.type = "DialougeSystem3D";
    s.lines1 = {"A"};
    s.lines2 = {"B"};
    s.place1 = false;
    s.place2 = false;
    s.extraObjects = kLevel;
    ASSERT_NE(LoadConversation(s), nullptr);
    RunFor(2.5);
    EXPECT_TRUE(Log::Contains("person 1: new position is not assigned"));
    // 0 and 10 are the starting positions from the scene; the places lie at 4 and 6.
    EXPECT_EQ(Find("Person1")->transform()->position().x, 0.0f);
    EXPECT_EQ(Find("Person2")->transform()->position().x, 10.0f);
    EXPECT_EQ(Box(1), "A") << "the conversation goes on";
}

}  // namespace
}  // namespace bm::test
