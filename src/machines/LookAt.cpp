/*
 * Aims the object at the target's current position each frame, so a moving target is followed;
 * AssigningLookAtObj swaps the target.
 */
#include "machines/LookAt.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace bm {

void LookAt::Bind(TypeBuilder<LookAt>& t) {
    FIELD(t, lookingObj);
    CALL(t, AssigningLookAtObj);
}

void LookAt::Frame() {
    if (!lookingObj) return;
    transform()->LookAt(lookingObj->transform()->position(), Vector3::Up());
}

void LookAt::AssigningLookAtObj(GameObject* obj) { lookingObj = obj; }

}  // namespace bm
