#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace bm {

/// Keeps the crane's work in frame: every frame it gives the Camera on its object the load to
/// frame with the hook it follows. That is the load to lift next, or, while one hangs on the
/// hook, the place it is set down (the object of the hook's `objectsAnim` named like the load).
/// When there is neither, the camera follows the hook alone.
class CraneCamera : public Component {
public:
    static void Bind(TypeBuilder<CraneCamera>& t);

    Ref<GameObject> hook;  ///< the object with the HookPick

    void Started() override;
    void Frame() override;
};

}  // namespace bm
