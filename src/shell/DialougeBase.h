#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/time/Routine.h"

namespace bm {

class Image;
class Text;

/// The shared part of the two conversation controllers: two speakers walk to their places, then
/// say their lines in strict turns, each line typed into the speaker's text box, the player
/// pressing the continue button for the next one. How a conversation ends is the variant's.
class DialougeBase : public Component {
public:
    /// One speaker of the conversation.
    struct person {
        Ref<Transform> personTransform;      ///< the speaking character
        Ref<Transform> newLocationOfPerson;  ///< the place (position and rotation) it walks to
        Ref<bm::Image> dialougeBoxBG;        ///< background of its speech box
        Ref<bm::Text> dialougeBox;           ///< its text field
        std::vector<std::string> dialouges;  ///< its lines, in speaking order
        Ref<Transform> oldLoc;               ///< run-time: set to personTransform when the scene starts
        static void Bind(TypeBuilder<person>& t);
    };

    static void Bind(TypeBuilder<DialougeBase>& t);

    person person1;           ///< speaks first
    person person2;           ///< speaks second
    Ref<GameObject> contBtn;  ///< the continue button

    void Started() override;

    /// Begins the conversation (scheduled 2 s after the scene starts).
    void StartDialouge();
    /// Bound to the continue button: says the next line.
    void Continue();
    /// Says the next line, or ends the conversation once both speakers are through.
    void TypeName();
    /// Types `message` into `textBox`, one character per frame plus 0.05 s.
    void TypeText(std::string message, Text* textBox);
    void ActiveContBtn();
    void DeActiveContBtn();
    /// Walks a character over 2 s to the place's local position and Euler angles.
    void MovePersonToNewLocation(Transform* personTr, Transform* newLoc);
    /// Ends the conversation.
    virtual void DialougeEnd() = 0;
    /// The conversation has begun to end (its last line was said, or it had none).
    bool Ending() const { return ending_; }

protected:
    /// Step 3 of the start: walks the characters to their places.
    virtual void PlacePeople() = 0;
    /// What happens once both speakers have said all their lines.
    virtual void EndConversation() = 0;
    /// Writes "start print" / "Should printed" around person 2's lines.
    bool logsPerson2Lines_ = false;

private:
    Routine TypeTextRoutine(std::string message, Ref<Text> textBox);
    void Say(person& who, int& current);

    bool person1Turn = true;
    bool person2Turn = false;
    int currentDialouge1 = 0;
    int currentDialouge2 = 0;
    int totalDialouges1 = 0;
    int totalDialouges2 = 0;
    bool ending_ = false;  // the ending has begun; later presses change nothing
};

}  // namespace bm
