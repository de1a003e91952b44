#pragma once
#include "platform/render/Material.h"
#include "platform/time/Routine.h"

namespace bm {

class GameObject;
class Transform;

/// Small stateless helpers on scene objects shared by the level controller, the mission scripts
/// and the construction tasks. Each takes its target first. A missing component is never an error
/// for the caller: it is reported by one information line in the log and the helper returns.
class ExtensionMethods {
public:
    /// Local position (0, 0, 0), local rotation identity, local scale (1, 1, 1), in that order.
    static void ResetTransform(Transform* trans);
    /// ResetTransform on `gb`'s transform.
    static void ResetGameObject(GameObject* gb);
    /// Destroys the first collider found looking at box, sphere, capsule, mesh, suspension wheel, height field in
    /// that order (at the end of the frame); otherwise logs "Collider Not Found".
    static void RemoveCollider(GameObject* gb);
    /// Destroys `gb`'s rigid body (at the end of the frame); otherwise logs "RigidBody Not Found".
    static void RemoveRigidBody(GameObject* gb);
    /// Puts `material` into the first slot of `gb`'s mesh renderer; without a renderer logs
    /// "Mehsrendrer Missing".
    static void ChangeMaterial(GameObject* gb, MaterialPtr material);
    /// The renderer's (first) material when its list has an entry; otherwise logs
    /// "Meterial Not Found" and returns nullptr.
    static MaterialPtr GetMaterial(GameObject* gb);
    /// Puts `material` into the first slot when the renderer's list has an entry; otherwise logs
    /// "MeshRendrer Missing" and changes nothing.
    static void SetMaterial(GameObject* gb, MaterialPtr material);
    /// Makes the first box, sphere or capsule collider a trigger, else a mesh collider convex and
    /// then a trigger; otherwise logs "Collider Not Found".
    static void SetTriggerOn(GameObject* gb);
    /// A routine that, once a component runs it, waits `time` seconds of game time and then
    /// deactivates `gb` (SetActiveAfter). Building it does nothing by itself.
    static Routine DeActiveGameObjectAfter(GameObject* gb, float time);
    /// Same, activating `gb`.
    static Routine ActiveGameObjectAfter(GameObject* gb, float time);
};

}  // namespace bm
