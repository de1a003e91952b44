/*
 * Puts a text into the HUD box and takes the box away again after a wait. Show looks up the label,
 * fills it, opens the box and starts a HideAfter routine carrying the new value of `shows`.
 * Routines from earlier texts keep waiting but find their number outdated and end without hiding
 * the box.
 */
#include "shell/HudNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace bm {

void HudNotice::Bind(TypeBuilder<HudNotice>& t) {
    FIELD(t, seconds);
    t.Check("seconds", "must be above 0", [](const HudNotice& n) { return n.seconds > 0; });
    STATE(t, shown);
    CALL(t, Show);
}

void HudNotice::Show(const std::string& text) {
    GameObject* box = gameObject()->Child(0);
    if (!box) {
        Log::Error("HudNotice on " + gameObject()->Path() + ": no box to show \"" + text + "\" in");
        return;
    }
    Text* label = box->Find<Text>();
    // A Text on the box itself wins; its first child is tried only when the box has none.
    if (!label && box->Child(0)) label = box->Child(0)->Find<Text>();
    if (!label) {
        Log::Error("HudNotice on " + gameObject()->Path() + ": its box has no Text");
        return;
    }
    shown = text;
    label->text = text;
    box->SetActive(true);
    // With `seconds` at 3 and a second text 2 s after the first, routine 1 wakes at 3 s and ends,
    // and routine 2 hides the box at 5 s.
    StartRoutine(HideAfter(seconds, ++shows));
}

Routine HudNotice::HideAfter(float wait, int which) {
    co_await WaitSeconds{wait};
    if (which != shows) co_return;  // a newer text has its own time
    if (GameObject* box = gameObject()->Child(0)) box->SetActive(false);
}

}  // namespace bm
