// The typewriter: one character, then a frame and letterPause, for every character of the text.
#include "../support/HeadlessTest.h"
#include "platform/time/Scheduler.h"
#include "platform/ui/Text.h"
#include "shell/KorvoAutoType.h"

namespace bm::test {
namespace {

// Drives the typewriter through a scene with one label and checks the text frame by frame. SetUp
// loads the scene and keeps pointers to the typer and the label, which the tests share. They call
// typeText, advance frames with Step and compare label->text or the scheduler's count of running
// routines, since the typing goes on in a routine after typeText returns.
class KorvoAutoTypeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        LoadScene(R"({"scene": "T", "objects": [
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
              {"name": "Label", "components": [{"type": "UIRect"}, {"type": "Text", "text": "old"}]}]},
            {"name": "Typer", "components": [{"type": "KorvoAutoType"}]}]})");
        typer = Find("Typer")->Find<KorvoAutoType>();
        label = Find("Canvas/Label")->Find<Text>();
    }
    KorvoAutoType* typer = nullptr;
    Text* label = nullptr;
};

TEST_F(KorvoAutoTypeTest, FiveCharactersTakeFiveFramesPlusOneSecond) {
    ASSERT_EQ(typer->letterPause, 0.2f);
    Step();
    typer->typeText(label, "hello");
    EXPECT_EQ(label->text, "h") << "cleared, then the first character at once";
    // Each character waits a frame, then 0.2 s (12 frames at 60 per second): 13 frames apiece.
    std::vector<std::string> seen;
    // The text grows at frames 13, 26, 39 and 52. Frame 65 adds no character: it ends the waits of
    // the last one, so the routine still counts at 64 and is gone after 65.
    for (int f = 1; f <= 65; ++f) {
        Step();
        if (f % 13 == 0) seen.push_back(label->text);
        if (f == 64) {
            EXPECT_EQ(Scheduler::Get().RunningRoutines(), 1u) << "the last character's waits still run";
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"he", "hel", "hell", "hello", "hello"}));
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

TEST_F(KorvoAutoTypeTest, MultiByteCharactersAreTypedWhole) {
    typer->letterPause = 0;
    const std::string full = "Zoo \xC3\xA9l\xC3\xA9phant";  // "Zoo éléphant"
    typer->typeText(label, full);
    // The frame limit makes stalled typing fail at the final comparison instead of looping for
    // ever.
    for (int f = 0; f < 60 && label->text != full; ++f) {
        const std::string& t = label->text;
        ASSERT_EQ(full.compare(0, t.size(), t), 0) << "a prefix of the text";
        // A UTF-8 continuation byte has the top bits 10. If the text stopped after C3, the next
        // byte A9 masked with C0 would give 80 and fail here.
        ASSERT_FALSE(t.size() < full.size() && (static_cast<unsigned char>(full[t.size()]) & 0xC0) == 0x80)
            << "never half a character: \"" << t << "\"";
        Step();
    }
    EXPECT_EQ(label->text, full);
}

TEST_F(KorvoAutoTypeTest, MissingTextFieldIsReportedAndNothingRuns) {
    typer->typeText(nullptr, "abc");
    EXPECT_TRUE(Log::Contains("KorvoAutoType.typeText has no text field"));
    EXPECT_EQ(Scheduler::Get().RunningRoutines(), 0u);
}

}  // namespace
}  // namespace bm::test
