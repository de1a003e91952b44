#pragma once
#include "shell/DialougeBase.h"

namespace bm {

/// A conversation that opens a level: at the end the screen fades, the current mission objective
/// is completed and the controller's object is removed. The characters do not walk off.
class DialougeSystem3D : public DialougeBase {
public:
    static void Bind(TypeBuilder<DialougeSystem3D>& t);

    /// The controller, registered when its object is created.
    static inline Ref<DialougeSystem3D> instance;

    void Created() override;

    /// Logs the end, fades the screen for 2 s, completes the objective and removes the controller's object.
    void DialougeEnd() override;

protected:
    void PlacePeople() override;
    void EndConversation() override;
};

}  // namespace bm
