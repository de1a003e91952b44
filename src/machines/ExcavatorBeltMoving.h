#pragma once
#include "platform/core/Component.h"

namespace bm {

class MeshRenderer;
class RigidBody;

/// A track of the excavator: its texture scrolls with the vehicle's speed along world z.
class ExcavatorBeltMoving : public Component {
public:
    static void Bind(TypeBuilder<ExcavatorBeltMoving>& t);

    Ref<RigidBody> rccRB;  ///< the rigid body of the excavator's vehicle

    void Started() override;
    void Frame() override;

private:
    Ref<MeshRenderer> rend;  ///< this object's renderer, taken when the scene starts
};

}  // namespace bm
