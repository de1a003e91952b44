#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Turns its object every frame so that its forward axis points at `lookingObj`, world up as up;
/// without a target it leaves the rotation alone.
class LookAt : public Component {
public:
    static void Bind(TypeBuilder<LookAt>& t);

    Ref<GameObject> lookingObj;  ///< the object to face

    void Frame() override;
    /// Sets the object to face.
    void AssigningLookAtObj(GameObject* obj);
};

}  // namespace bm
