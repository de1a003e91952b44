#pragma once
#include "shell/DialougeBase.h"

namespace bm {

/// A conversation whose characters turn around and walk off at the end, after which the
/// controller's object is removed.
class DialougeSystem : public DialougeBase {
public:
    static void Bind(TypeBuilder<DialougeSystem>& t);
    DialougeSystem() { logsPerson2Lines_ = true; }

    /// The controller, registered when its object is created.
    static inline Ref<DialougeSystem> instance;

    void Created() override;

    /// Turns a character around at once and walks it over 2 s to the local position of `oldLoc`;
    /// the conversation ends when it arrives.
    void MoveToPreviousLocation(Transform* personTr, Transform* oldLoc);
    /// Logs the end and removes the controller's object.
    void DialougeEnd() override;

protected:
    void PlacePeople() override;
    void EndConversation() override;
};

}  // namespace bm
