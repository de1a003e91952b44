// A panel with FadeIn fades up to its group alpha each time it is shown, in real time, and takes
// presses from its first frame.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/time/Time.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/UILayout.h"

namespace bm::test {
namespace {

class FadeInTest : public HeadlessTest {};

TEST_F(FadeInTest, EachShowingFadesUpInRealTimeAndTakesPressesAtOnce) {
    LoadScene(R"({"scene": "S", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "active": false, "components": [{"type": "UIRect", "stretch": true, "size": [0, 0]},
            {"type": "Image"}, {"type": "GroupAlpha", "alpha": 0.9}, {"type": "FadeIn", "duration": 0.5}]}]}]})");
    GameObject* panel = Find("Canvas/Panel");
    GroupAlpha* group = panel->Find<GroupAlpha>();
    Time::timeScale = 0;  // opened from the pause: real time drives the fade
    for (int showing = 0; showing < 2; ++showing) {
        panel->SetActive(true);
        EXPECT_LT(group->alpha, 0.05f);
        EXPECT_EQ(UILayout::HitTest({640, 360}), panel) << "pressable at once";
        RunFor(0.2);
        EXPECT_GT(group->alpha, 0.3f);
        EXPECT_LT(group->alpha, 0.9f);
        RunFor(0.4);
        EXPECT_FLOAT_EQ(group->alpha, 0.9f) << "up to the group's own alpha";
        panel->SetActive(false);
        Step();
    }
    Time::timeScale = 1;
}

}  // namespace
}  // namespace bm::test
