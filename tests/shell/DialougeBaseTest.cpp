// The turn logic and the typing shared by both conversation controllers.
#include "DialougeFixture.h"
#include "platform/core/Transform.h"
#include "platform/time/Time.h"
#include "shell/DialougeBase.h"

namespace bm::test {
namespace {

using Said = std::vector<std::string>;

// Plays conversations built from two lists of lines and checks who speaks, when each character
// appears and when the button comes. The parameterised test plays each TurnCase to its end with
// both controllers and compares the transcript, whose entries are the speaker's number and the
// line, as in 1:A1. The other tests mostly step the clock and call Continue themselves to look at
// the boxes between events. The first line starts only after a 2 s walk, so the timed tests must
// get past that first.
struct TurnCase {
    const char* name;
    std::vector<std::string> lines1, lines2;
    Said said;  // who says what, in order, before the ending
};
// GoogleTest finds this by its name and argument type when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.name; }

class DialougeTurnTest : public DialougeTest,
                         public ::testing::WithParamInterface<std::tuple<TurnCase, const char*>> {};

TEST_P(DialougeTurnTest, SpeakersTakeStrictTurnsThenTheConversationEnds) {
    auto [c, type] = GetParam();
    DialougeSetup s;
    s.type = type;
    s.lines1 = c.lines1;
    s.lines2 = c.lines2;
    // The 3D variant completes an objective at the end; give it a mission to complete.
    if (std::string(type) == "DialougeSystem3D")
        s.extraObjects = R"({"name": "Mission", "components": [{"type": "MissionAI",
            "missionObjectives": [{"objectiveBriefing": ""}, {"objectiveBriefing": ""}]}]},)";
    ASSERT_NE(LoadConversation(s), nullptr);
    EXPECT_EQ(PlayThrough(), c.said) << c.name;
    EXPECT_TRUE(Log::Contains("Dialouges End")) << c.name;
}

// Turns alternate while both have lines. In the case with B1 to B3, person 1 is done after A1, so
// person 2 says the last two in a row.
const TurnCase kTurnCases[] = {
    {"two lines each", {"A1", "A2"}, {"B1", "B2"}, {"1:A1", "2:B1", "1:A2", "2:B2"}},
    {"person 1 one line more", {"A1", "A2"}, {"B1"}, {"1:A1", "2:B1", "1:A2"}},
    {"one line each", {"Hi"}, {"Yo"}, {"1:Hi", "2:Yo"}},
    {"person 1 alone", {"A1"}, {}, {"1:A1"}},
    // Counts that would strand the turn on a speaker who has nothing left: the other one goes on.
    {"person 2 two lines more", {"A1"}, {"B1", "B2", "B3"}, {"1:A1", "2:B1", "2:B2", "2:B3"}},
    {"person 1 two lines more", {"A1", "A2", "A3"}, {"B1"}, {"1:A1", "2:B1", "1:A2", "1:A3"}},
};

INSTANTIATE_TEST_SUITE_P(BothVariants, DialougeTurnTest,
                         ::testing::Combine(::testing::ValuesIn(kTurnCases),
                                            ::testing::Values("DialougeSystem", "DialougeSystem3D")),
                         [](const auto& info) {
                             // The controller's type is part of the name because each case runs
                             // once per type and test names must be unique. Spaces are not allowed
                             // in them, so they become underscores.
                             std::string n = std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(DialougeTest, OnlyPersonTwoLogsAroundItsLinesInTheWalkingVariant) {
    for (const char* type : {"DialougeSystem", "DialougeSystem3D"}) {
        // Without this the lines logged by the first variant would still be there when the second
        // is checked.
        Log::Clear();
        DialougeSetup s;
        s.type = type;
        s.lines1 = {"A"};
        s.lines2 = {"B"};
        ASSERT_NE(LoadConversation(s), nullptr);
        PlayThrough();
        EXPECT_EQ(Log::Contains("start print") && Log::Contains("Should printed"),
                  std::string(type) == "DialougeSystem")
            << type;
    }
}

TEST_F(DialougeTest, EachCharacterTakesAFramePlusAFiftiethAndTheButtonComesWithTheLast) {
    DialougeSetup s;
    s.lines1 = {"abc"};
    s.lines2 = {"x"};
    ASSERT_NE(LoadConversation(s), nullptr);
    Step();
    EXPECT_FALSE(ButtonShown()) << "hidden while the characters walk";
    EXPECT_FALSE(Find("Canvas/Box1BG")->active());

    while (Box(1).empty()) Step();  // StartDialouge, 2 s after the start
    // The loop above ends on the frame that shows the first character, so the time checked is that
    // of the line's start.
    EXPECT_GE(Time::time, 2.0);
    EXPECT_TRUE(Find("Canvas/Box1BG")->active()) << "the speaker's box is shown with its line";
    EXPECT_EQ(Box(1), "a");
    EXPECT_FALSE(ButtonShown());
    // One frame, then 0.05 s: at 60 frames per second the next character comes 4 frames later.
    Step(3);
    EXPECT_EQ(Box(1), "a");
    Step();
    EXPECT_EQ(Box(1), "ab");
    EXPECT_FALSE(ButtonShown());
    Step(4);
    EXPECT_EQ(Box(1), "abc");
    EXPECT_TRUE(ButtonShown());

    // A one-character line shows its character and the button at once.
    Controller()->Continue();
    // No Step lies between Continue and this check, so the first character must be set within the
    // call itself.
    EXPECT_EQ(Box(2), "x");
    EXPECT_TRUE(ButtonShown());
    EXPECT_FALSE(Find("Canvas/Box2BG") == nullptr);
    EXPECT_TRUE(Find("Canvas/Box2BG")->active());
}

TEST_F(DialougeTest, EmptyLineClearsTheFieldAndLeavesTheButtonAsItWas) {
    DialougeSetup s;
    s.lines1 = {"A1", ""};
    s.lines2 = {"B1"};
    ASSERT_NE(LoadConversation(s), nullptr);
    // Long enough for the 2 s walk and both characters of A1.
    RunFor(2.5);
    Controller()->Continue();  // B1
    RunFor(0.5);
    ASSERT_TRUE(ButtonShown());
    // Planted so that a field cleared by the empty line can be told from one that was never
    // written to.
    Find("Canvas/Box1BG/Box1")->Find<Text>()->text = "old";
    Controller()->Continue();  // person 1's empty line
    EXPECT_EQ(Box(1), "");
    RunFor(0.5);
    EXPECT_TRUE(ButtonShown());
}

// An empty line has no last character to bring the button with it, so the start of the
// conversation must offer it in another way. The line also leaves no entry in the transcript.
TEST_F(DialougeTest, EmptyFirstLineStillLetsThePlayerGoOn) {
    DialougeSetup s;
    s.lines1 = {""};
    s.lines2 = {"B1"};
    ASSERT_NE(LoadConversation(s), nullptr);
    EXPECT_EQ(PlayThrough(), Said{"2:B1"});
    EXPECT_TRUE(Log::Contains("Dialouges End"));
}

TEST_F(DialougeTest, CharactersWalkToTheirPlacesInTwoSecondsLinearly) {
    DialougeSetup s;
    s.lines1 = {"A"};
    s.lines2 = {"B"};
    ASSERT_NE(LoadConversation(s), nullptr);
    Transform* p1 = Find("Person1")->transform();
    RunFor(1.0);
    // The walk covers 4 units in 2 s, about 0.033 per frame, so the tolerance of 0.05 allows for
    // one frame more or less.
    EXPECT_NEAR(p1->position().x, 2.0f, 0.05f) << "halfway at half time";
    RunFor(1.05);
    EXPECT_NEAR(p1->position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(p1->position().z, 2.0f, 1e-3f);
    EXPECT_NEAR(p1->euler().y, 90.0f, 0.01f);
    EXPECT_NEAR(Find("Person2")->transform()->position().x, 6.0f, 1e-3f);
    // 90 and 270 degrees are half a turn apart, so the two end up facing opposite ways.
    EXPECT_NEAR(Find("Person2")->transform()->euler().y, 270.0f, 0.01f);
}

}  // namespace
}  // namespace bm::test
