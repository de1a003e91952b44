/*
 * Turns the store's saving state into a line of text and a visible or hidden box. Started() shows
 * the state at once, and Frame() polls the store and calls Show() again only when the state
 * differs from the one last shown.
 */
#include "shell/SaveNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace bm {

void SaveNotice::Bind(TypeBuilder<SaveNotice>& t) {
    FIELD(t, box);
    FIELD(t, message);
}

std::string SaveNotice::Line(Store::Saving state) {
    switch (state) {
        case Store::Saving::Working:
            return {};
        case Store::Saving::Failing:
            return "Your last progress could not be saved. The game tries again at the next save (the log says why).";
        case Store::Saving::MemoryOnly:
            return "Your progress cannot be saved on this computer, so this game starts afresh (the log says why).";
        case Store::Saving::LockedByOther:
            return "Another copy of Brindlemoor is running, so nothing you do in this one is saved.";
    }
    // Reached only by a value outside the four cases.
    return {};
}

void SaveNotice::Started() {
    if (!box) Log::Warning("SaveNotice on \"" + gameObject()->Path() + "\": no box to show");
    if (!message) Log::Warning("SaveNotice on \"" + gameObject()->Path() + "\": no message to fill");
    Show(Store::Instance().SavingState());
}

void SaveNotice::Frame() {
    const Store::Saving state = Store::Instance().SavingState();
    if (state != shown_ || !shownOnce_) Show(state);
}

void SaveNotice::Show(Store::Saving state) {
    GameObject* b = box.Get();
    Text* m = message.Get();
    // Returning before shownOnce_ is set makes Frame() try again on each frame until both the box
    // and the message are there.
    if (!b || !m) return;
    shownOnce_ = true;
    shown_ = state;
    m->text = Line(state);
    b->SetActive(state != Store::Saving::Working);
}

}  // namespace bm
