#include "shell/DialougeBase.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/TextCharacters.h"

namespace bm {

void DialougeBase::person::Bind(TypeBuilder<person>& t) {
    FIELD(t, personTransform);
    FIELD(t, newLocationOfPerson);
    FIELD(t, dialougeBoxBG);
    FIELD(t, dialougeBox);
    FIELD(t, dialouges);
    STATE(t, oldLoc);
}

void DialougeBase::Bind(TypeBuilder<DialougeBase>& t) {
    FIELD(t, person1);
    FIELD(t, person2);
    FIELD(t, contBtn);
    STATE(t, person1Turn);
    STATE(t, person2Turn);
    STATE(t, currentDialouge1);
    STATE(t, currentDialouge2);
    STATE(t, totalDialouges1);
    STATE(t, totalDialouges2);
    CALL(t, StartDialouge);
    CALL(t, Continue);
    CALL(t, TypeName);
    CALL(t, TypeText);
    CALL(t, ActiveContBtn);
    CALL(t, DeActiveContBtn);
    CALL(t, MovePersonToNewLocation);
    CALL(t, DialougeEnd);
}

void DialougeBase::Started() {
    currentDialouge1 = 0;
    currentDialouge2 = 0;
    totalDialouges1 = static_cast<int>(person1.dialouges.size());
    totalDialouges2 = static_cast<int>(person2.dialouges.size());
    person1Turn = true;
    person2Turn = false;
    person1.oldLoc = person1.personTransform;
    person2.oldLoc = person2.personTransform;
    PlacePeople();
    DeActiveContBtn();
    // The first line begins as the characters arrive.
    CallLater("StartDialouge", 2);
}

void DialougeBase::StartDialouge() {
    if (totalDialouges1 == 0) {
        ending_ = true;
        DialougeEnd();
        return;
    }
    TypeName();
    // An empty first line types nothing, so nothing would ever show the continue button (it was
    // hidden at the start) and the conversation would hang: show it here instead.
    if (person1.dialouges[0].empty()) ActiveContBtn();
}

void DialougeBase::Continue() { TypeName(); }

void DialougeBase::Say(person& who, int& current) {
    if (who.dialougeBoxBG)
        who.dialougeBoxBG->gameObject()->SetActive(true);
    else
        Log::Warning(gameObject()->name + ": a speech box background is not set");
    TypeText(who.dialouges[current], who.dialougeBox.Get());
    current += 1;
}

void DialougeBase::TypeName() {
    if (ending_) return;
    if (person1Turn && currentDialouge1 < totalDialouges1) {
        Say(person1, currentDialouge1);
        person1Turn = false;
        person2Turn = true;
    } else if (person2Turn && currentDialouge2 < totalDialouges2) {
        if (logsPerson2Lines_) Log::Info("start print");
        Say(person2, currentDialouge2);
        person2Turn = false;
        person1Turn = true;
        if (logsPerson2Lines_) Log::Info("Should printed");
    } else if (currentDialouge1 >= totalDialouges1 && currentDialouge2 >= totalDialouges2) {
        Log::Info("Dialouges End");
        ending_ = true;
        EndConversation();
    } else {
        // The speaker whose turn it is has no lines left but the other one has (person 2 has more
        // lines than person 1, or person 1 more than one line more than person 2). Rather than
        // leaving the player stuck with a button that does nothing, the other speaker goes on.
        person1Turn = !person1Turn;
        person2Turn = !person2Turn;
        TypeName();
    }
}

void DialougeBase::TypeText(std::string message, Text* textBox) {
    if (!textBox) {
        Log::Warning(gameObject()->name + ": a speech text field is not set");
        return;
    }
    StartRoutine(TypeTextRoutine(std::move(message), Ref<Text>(textBox)));
}

Routine DialougeBase::TypeTextRoutine(std::string message, Ref<Text> textBox) {
    textBox->text.clear();
    std::vector<std::string> chars = TextCharacters(message);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (!textBox) co_return;
        textBox->text += chars[i];
        // The button stays hidden while a line is typed, so the player cannot skip ahead.
        if (i + 1 < chars.size())
            DeActiveContBtn();
        else
            ActiveContBtn();
        co_await NextFrame{};
        co_await WaitSeconds{0.05f};
    }
}

void DialougeBase::ActiveContBtn() {
    if (contBtn)
        contBtn->SetActive(true);
    else
        Log::Warning(gameObject()->name + ": contBtn is not set");
}

void DialougeBase::DeActiveContBtn() {
    if (contBtn)
        contBtn->SetActive(false);
    else
        Log::Warning(gameObject()->name + ": contBtn is not set");
}

void DialougeBase::MovePersonToNewLocation(Transform* personTr, Transform* newLoc) {
    if (!personTr || !newLoc) {
        Log::Warning(gameObject()->name + ": MovePersonToNewLocation needs a character and a place");
        return;
    }
    // The place's local values serve as world targets (the same for a place at the scene root).
    Tweens::Move(personTr, newLoc->localPosition(), 2).SetEase(Ease::Linear);
    Tweens::Rotate(personTr, newLoc->localEuler(), 2).SetEase(Ease::Linear);
}

}  // namespace bm
