// Buttons and pointer events reached through Input: the runner's click and raw pointer pixels.
#include <gtest/gtest.h>

#include "../../support/Probe.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

// A 200x100 button in the middle of the screen (pixels 540..740 x 310..410) over a full-screen
// background that reports its presses; both call probes on objects of their own.
constexpr const char* kScene = R"({ "scene": "UI", "objects": [
  { "name": "Clicks", "components": [ { "type": "Probe" } ] },
  { "name": "Background", "components": [ { "type": "Probe" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Back", "components": [ { "type": "UIRect", "stretch": true, "size": [0, 0] }, { "type": "Image" },
        { "type": "PointerEvents",
          "onDown": [ { "target": "Background", "component": "Probe", "call": "Ping" } ],
          "onUp": [ { "target": "Background", "component": "Probe", "call": "SetValue", "arg": 7 } ] } ] },
    { "name": "Btn", "components": [ { "type": "UIRect", "size": [200, 100] }, { "type": "Image" },
        { "type": "Button", "onClick": [ { "target": "Clicks", "component": "Probe", "call": "Ping" } ] } ],
      "children": [ { "name": "Label", "components": [ { "type": "UIRect", "size": [180, 80] },
          { "type": "Text", "text": "Go" } ] } ] },
    { "name": "Cover", "active": false, "components": [ { "type": "UIRect", "size": [50, 50] }, { "type": "Image" } ] }
  ] } ] })";

// Loads the scene above and reads results from the probes that its events call, so a count covers
// the whole path from pointer input through hit testing to the wired call.
class ButtonTest : public ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        LoadScene(kScene);
        btn = Find("Canvas/Btn")->Find<Button>();
    }
    // The button's onClick calls Ping on this probe, so its pings are the clicks.
    int Clicks() { return ProbeOf("Clicks")->pings; }
    // Counts presses that reached the background, through its onDown.
    int BackgroundDowns() { return ProbeOf("Background")->pings; }
    // Reads the colour from the draw list, so it is what gets drawn and not just a field of the
    // button. The first item with that name wins, and Clear means that nothing with that name is
    // drawn.
    Color DrawnColourOf(const std::string& name) {
        for (auto& item : UILayout::DrawList())
            if (item.object->name == name) return item.color;
        return Color::Clear();
    }
    Button* btn = nullptr;
};

TEST_F(ButtonTest, AHeldButtonShrinksWithItsLabelAndEveryClickPlaysItsClip) {
    // Both rectangles are copied before the press, because later reads return the shrunken ones.
    const ScreenRect rest = *UILayout::ScreenRectOf(Find("Canvas/Btn"));
    const ScreenRect label = *UILayout::ScreenRectOf(Find("Canvas/Btn/Label"));
    Input::PointerDown(rest.Center());
    Step(10);  // held for a sixth of a second
    ScreenRect held = *UILayout::ScreenRectOf(Find("Canvas/Btn"));
    EXPECT_NEAR(held.width, rest.width * btn->pressScale, 0.01f);
    EXPECT_NEAR(held.Center().x, rest.Center().x, 0.01f) << "it shrinks about its centre";
    // The label has no button of its own; it shrinks by the same factor because it is a child.
    EXPECT_NEAR(UILayout::ScreenRectOf(Find("Canvas/Btn/Label"))->width, label.width * btn->pressScale, 0.01f);
    EXPECT_TRUE(AudioSystem::Get().Record().empty()) << "no sound before the click";
    Input::PointerUp(rest.Center());
    Step();
    ASSERT_EQ(Clicks(), 1);
    // An assertion that stops the test, so that entry 0 is not read from an empty record.
    ASSERT_EQ(AudioSystem::Get().Record().size(), 1u);
    EXPECT_EQ(AudioSystem::Get().Record()[0].clip, "click");
    EXPECT_EQ(AudioSystem::Get().Record()[0].source, "Canvas/Btn");
    RunFor(0.3);
    EXPECT_NEAR(UILayout::ScreenRectOf(Find("Canvas/Btn"))->width, rest.width, 0.01f) << "back to full size";

    // A click whose press and release come together still dips the button for a moment, while
    // the game is paused too.
    Time::timeScale = 0;
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    // One frame for the press, one for the release and one more, in which the dip must still show.
    // The scale of time is 0, so the dip cannot depend on game time.
    Step(3);
    EXPECT_EQ(Clicks(), 2);
    EXPECT_LT(btn->ShownScale(), 1.0f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(btn->ShownScale(), 1.0f);
    // The second click added its sound although the game was paused.
    EXPECT_EQ(AudioSystem::Get().Record().size(), 2u);
    Time::timeScale = 1;

    // A button with no click clip stays silent.
    btn->clickClip = AssetRef{};
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    Step(3);
    EXPECT_EQ(Clicks(), 3);
    EXPECT_EQ(AudioSystem::Get().Record().size(), 2u);
}

TEST_F(ButtonTest, ClickPressesInOneFrameAndClicksOnReleaseInTheNext) {
    // Click only queues the press and the release; each of the next two steps delivers one of
    // them.
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    EXPECT_EQ(Clicks(), 0) << "nothing happens before the next frame polls input";
    Step();
    EXPECT_TRUE(btn->IsPressed());
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(DrawnColourOf("Btn"), btn->pressedColor) << "held, the button shows its pressed look";
    EXPECT_EQ(Clicks(), 0);
    Step();
    EXPECT_EQ(Clicks(), 1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(btn->IsPressed());
    EXPECT_EQ(DrawnColourOf("Btn"), Color::White());
    EXPECT_EQ(BackgroundDowns(), 0) << "the button hides the background from the press";
    // Extra frames show that one release gives one click.
    Step(3);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, PixelPressesClickOnlyWhenReleasedOverTheButton) {
    // Each case plays its steps from a released pointer. The button covers x 540 to 740 and y 310
    // to 410, so {640, 360} is its centre and {900, 360} lies to its right. A click needs both the
    // press and the release on it; where the pointer goes in between does not matter. The edge
    // case uses {740, 410}, which is already outside, as the far edges do not belong to the
    // rectangle.
    struct Case {
        const char* name;
        std::vector<std::pair<char, Vector2>> steps;  // 'd' down, 'm' move, 'u' up; one frame each
        int clicks;
    } cases[] = {
        {"press and release inside", {{'d', {640, 360}}, {'u', {700, 400}}}, 1},
        {"release outside cancels", {{'d', {640, 360}}, {'u', {900, 360}}}, 0},
        {"press outside, release inside", {{'d', {900, 360}}, {'u', {640, 360}}}, 0},
        {"slide off and back", {{'d', {640, 360}}, {'m', {100, 100}}, {'m', {560, 320}}, {'u', {560, 320}}}, 1},
        {"on the button's label", {{'d', {645, 365}}, {'u', {645, 365}}}, 1},
        {"right and bottom edges are outside", {{'d', {740, 410}}, {'u', {740, 410}}}, 0},
    };
    // Clicks add up over the whole test, so each case compares with the count before it.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [kind, p] : c.steps) {
            if (kind == 'd')
                Input::PointerDown(p);
            else if (kind == 'm')
                Input::PointerMove(p);
            else
                Input::PointerUp(p);
            // A frame after each step lets the button see the steps one at a time.
            Step();
        }
        EXPECT_EQ(Clicks() - before, c.clicks);
        EXPECT_FALSE(btn->IsPressed());
        before = Clicks();
    }
}

TEST_F(ButtonTest, ASlidOffButtonDropsItsPressedLook) {
    Input::PointerDown({640, 360});
    Step();
    EXPECT_EQ(DrawnColourOf("Btn"), btn->pressedColor);
    Input::PointerMove({100, 100});
    Step();
    // The button keeps the press while the pointer is away, which is what lets a slide back still
    // click. Only the look depends on the pointer being over it.
    EXPECT_TRUE(btn->IsPressed());
    EXPECT_EQ(DrawnColourOf("Btn"), Color::White());
}

TEST_F(ButtonTest, ANonClickableOrDisabledButtonNeitherClicksNorPassesThePressOn) {
    // The two ways to switch the button off must behave alike, so both run through the same
    // checks.
    for (bool useEnabled : {false, true}) {
        SCOPED_TRACE(useEnabled ? "disabled" : "not clickable");
        if (useEnabled)
            btn->SetEnabled(false);
        else
            btn->clickable = false;
        // No step is needed first: the draw list shows the change at once.
        EXPECT_EQ(DrawnColourOf("Btn"), btn->disabledColor);
        // Click still succeeds, as it asks whether the element is on screen and not whether the
        // button will react.
        ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
        Step(2);
        EXPECT_FALSE(btn->IsPressed());
        EXPECT_EQ(Clicks(), 0);
        // A button that is switched off still takes the hit, so the press does not fall through to
        // the background.
        EXPECT_EQ(BackgroundDowns(), 0);
        // Both switches are set back, so the next pass tests one cause alone and the last click
        // finds a working button.
        btn->clickable = true;
        btn->SetEnabled(true);
    }
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    Step(2);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(ButtonTest, AButtonMadeNonClickableWhileHeldDoesNotClick) {
    Input::PointerDown({640, 360});
    Step();
    // The press was accepted, so this shows that clickable is looked at again on release.
    btn->clickable = false;
    Input::PointerUp({640, 360});
    Step();
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(ButtonTest, ClickRefusesElementsThatAreNotOnScreen) {
    GameObject* go = Find("Canvas/Btn");
    go->SetActive(false);
    EXPECT_FALSE(Input::Click(go));
    // Made active again so that the next refusal can only come from the position.
    go->SetActive(true);
    // Moves the centre from pixel 640 to 2640, far past the right edge of the screen.
    go->transform()->SetLocalPosition({2000, 0, 0});
    EXPECT_FALSE(Input::Click(go));
    EXPECT_TRUE(Log::Contains("Canvas/Btn"));
    EXPECT_FALSE(Input::Click(Find("Clicks"))) << "not a UI element";
    EXPECT_FALSE(Input::Click(nullptr));
    // Enough frames to deliver a press and a release, had a refused click queued them.
    Step(3);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(BackgroundDowns(), 0) << "a refused click presses nothing";
}

TEST_F(ButtonTest, AClickGoesThroughHitTestingAndLandsOnWhatCoversTheButton) {
    // The cover is 50x50 in the middle of the canvas, so it hides the button's centre, pixels
    // 615..665 x 335..385.
    Find("Canvas/Cover")->SetActive(true);
    // The click is accepted although something else receives it; the log line checked below is
    // what tells the caller.
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    Step(2);
    EXPECT_EQ(Clicks(), 0);
    EXPECT_TRUE(Log::Contains("lands on \"Canvas/Cover\""));
}

TEST_F(ButtonTest, PointerEventsFireDownOnThePressAndUpWhereverTheFingerLeaves) {
    int codeDowns = 0, codeUps = 0;
    auto* pe = Find("Canvas/Back")->Find<PointerEvents>();
    // Listeners added in code run next to the calls wired in the scene, so one press raises both
    // counts.
    pe->onDown.Listen([&] { ++codeDowns; });
    pe->onUp.Listen([&] { ++codeUps; });
    // Outside the button, so the press lands on the full-screen background.
    Input::PointerDown({100, 100});
    Step();
    EXPECT_EQ(BackgroundDowns(), 1);
    EXPECT_TRUE(pe->IsHeld());
    EXPECT_EQ(Input::PressedObject(), Find("Canvas/Back"));
    Input::PointerUp({640, 360});  // over the button: the background still gets its release
    Step();
    // The scene's onUp passes 7 to SetValue, so this value proves that the release arrived.
    EXPECT_EQ(ProbeOf("Background")->value, 7);
    // The button was not the one pressed, so a release over it is no click.
    EXPECT_EQ(Clicks(), 0);
    EXPECT_EQ(codeDowns, 1);
    EXPECT_EQ(codeUps, 1);
    EXPECT_FALSE(pe->IsHeld());
}

TEST_F(ButtonTest, AClickThatDestroysTheButtonEndsCleanly) {
    // Destroys the button from inside its own click event, while the button is still handling the
    // release.
    btn->onClick.Listen([&] { Destroy(Find("Canvas/Btn")); });
    ASSERT_TRUE(Input::Click(Find("Canvas/Btn")));
    // The release comes in the second frame, and the third runs with the button already destroyed.
    Step(3);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Find("Canvas/Btn"), nullptr);
}

}  // namespace
}  // namespace bm::test
