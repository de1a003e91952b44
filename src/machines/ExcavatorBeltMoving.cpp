/*
 * Scrolls a track's texture by an offset worked out from the clock and the vehicle's velocity.
 * Started looks up the renderer once; Frame does nothing when the renderer, the body or the
 * material is missing.
 */
#include "machines/ExcavatorBeltMoving.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Time.h"

namespace bm {

void ExcavatorBeltMoving::Bind(TypeBuilder<ExcavatorBeltMoving>& t) {
    FIELD(t, rccRB);
    STATE(t, rend);
}

void ExcavatorBeltMoving::Started() {
    rend = gameObject()->Find<MeshRenderer>();
    if (!rend) Log::Warning("ExcavatorBeltMoving on " + gameObject()->Path() + ": no MeshRenderer to scroll");
}

void ExcavatorBeltMoving::Frame() {
    if (!rend || !rccRB) return;
    MaterialPtr m = rend->material();
    if (!m) return;
    // Recomputed from the clock every frame, never accumulated.
    float offset = static_cast<float>(Time::time) * rccRB->velocity().z;
    // At clock 10 and a z velocity of 2 the offset is 20; at rest it is 0 whatever the clock says.
    m->SetTextureOffset("_MainTex", {offset, 0});
}

}  // namespace bm
