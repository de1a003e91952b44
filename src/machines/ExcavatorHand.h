#pragma once
#include "platform/core/Component.h"

namespace bm {

class Collider;

/// The bucket of the well level's excavator: touching the well ("Well") shows what the bucket
/// holds, its first child.
class ExcavatorHand : public Component {
public:
    static void Bind(TypeBuilder<ExcavatorHand>& t);

    void Started() override;
    void TriggerEntered(Collider& other) override;

private:
    Ref<GameObject> objectInHand;  ///< the bucket's first child, taken when the scene starts
    int n = 0;                     ///< times the bucket touched a well
};

}  // namespace bm
