/*
 * Small helpers that reset transforms, remove or adjust components and switch objects on or off
 * after a delay. Those that act at once first pass their target through Given(), so a null target
 * is logged and skipped. A missing component is also only logged, which lets callers go on without
 * checking a result; GetMaterial() reports it by returning null.
 */
#include "tasks/ExtensionMethods.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HeightFieldCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SuspensionWheel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/SetActiveAfter.h"

namespace bm {

namespace {

// A helper called on no object at all is a wiring mistake in the scene or the caller.
bool Given(const void* target, const char* helper) {
    // The helper's name goes into the log line, so each caller passes its own.
    if (target) return true;
    Log::Error(std::string("ExtensionMethods.") + helper + ": no object given");
    return false;
}

}  // namespace

void ExtensionMethods::ResetTransform(Transform* trans) {
    if (!Given(trans, "ResetTransform")) return;
    // All three values are local, so the object ends up at its parent's origin with its parent's
    // rotation and scale.
    trans->SetLocalPosition(Vector3::Zero());
    trans->SetLocalRotation(Quaternion::Identity());
    trans->SetLocalScale(Vector3::One());
}

void ExtensionMethods::ResetGameObject(GameObject* gb) {
    if (!Given(gb, "ResetGameObject")) return;
    ResetTransform(gb->transform());
}

void ExtensionMethods::RemoveCollider(GameObject* gb) {
    if (!Given(gb, "RemoveCollider")) return;
    // The order decides which collider goes, and one call removes at most one. An object with both
    // a box and a mesh collider loses the box and keeps the mesh.
    Collider* found = gb->Find<BoxCollider>();
    if (!found) found = gb->Find<SphereCollider>();
    if (!found) found = gb->Find<CapsuleCollider>();
    if (!found) found = gb->Find<MeshCollider>();
    if (!found) found = gb->Find<SuspensionWheel>();
    if (!found) found = gb->Find<HeightFieldCollider>();
    if (!found) {
        Log::Info("Collider Not Found");
        return;
    }
    Destroy(found);
}

void ExtensionMethods::RemoveRigidBody(GameObject* gb) {
    if (!Given(gb, "RemoveRigidBody")) return;
    if (auto* rb = gb->Find<RigidBody>())
        Destroy(rb);
    else
        Log::Info("RigidBody Not Found");
}

void ExtensionMethods::ChangeMaterial(GameObject* gb, MaterialPtr material) {
    if (!Given(gb, "ChangeMaterial")) return;
    // Any renderer will do here, even one whose material list is empty; SetMaterial() refuses that
    // case.
    if (auto* r = gb->Find<MeshRenderer>())
        r->SetMaterial(std::move(material));
    else
        Log::Info("Mehsrendrer Missing");
}

MaterialPtr ExtensionMethods::GetMaterial(GameObject* gb) {
    if (!Given(gb, "GetMaterial")) return nullptr;
    // Only the material list is asked about; an object without a renderer has an empty one.
    auto* r = gb->Find<MeshRenderer>();
    // The list is tested before material() is called, so an empty list ends in a log line and
    // null.
    if (!r || r->materials.empty()) {
        Log::Info("Meterial Not Found");
        return nullptr;
    }
    return r->material();
}

void ExtensionMethods::SetMaterial(GameObject* gb, MaterialPtr material) {
    if (!Given(gb, "SetMaterial")) return;
    auto* r = gb->Find<MeshRenderer>();
    // Replaces an existing material only: a renderer with an empty list is left as it was.
    if (!r || r->materials.empty()) {
        Log::Info("MeshRendrer Missing");
        return;
    }
    r->SetMaterial(std::move(material));
}

void ExtensionMethods::SetTriggerOn(GameObject* gb) {
    if (!Given(gb, "SetTriggerOn")) return;
    // Only the first match becomes a trigger, so with a box and a sphere the sphere stays solid.
    // Wheels and height fields are not looked for and end in the log line below.
    Collider* found = gb->Find<BoxCollider>();
    if (!found) found = gb->Find<SphereCollider>();
    if (!found) found = gb->Find<CapsuleCollider>();
    if (found) {
        found->isTrigger = true;
        return;
    }
    if (auto* mesh = gb->Find<MeshCollider>()) {
        // A trigger mesh must be convex, so that comes first.
        mesh->convex = true;
        mesh->isTrigger = true;
        return;
    }
    Log::Info("Collider Not Found");
}

// The delay passes only once the returned routine runs; nothing here hands it to StartRoutine, so
// that is left to the caller.
Routine ExtensionMethods::DeActiveGameObjectAfter(GameObject* gb, float time) {
    return SetActiveAfter(gb, time, false);
}

Routine ExtensionMethods::ActiveGameObjectAfter(GameObject* gb, float time) { return SetActiveAfter(gb, time, true); }

}  // namespace bm
