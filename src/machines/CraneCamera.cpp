/*
 * Picks, every frame, the object the camera should frame along with the hook. Frame asks the
 * HookPick for its carried load and looks up that load's namesake in objectsAnim; with nothing
 * carried it takes the current entry of pickAbles. Started only warns about a missing part, and
 * Frame then leaves the camera alone.
 */
#include "machines/CraneCamera.h"

#include "machines/HookPick.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"

namespace bm {

void CraneCamera::Bind(TypeBuilder<CraneCamera>& t) { FIELD(t, hook); }

void CraneCamera::Started() {
    if (!gameObject()->Find<Camera>())
        Log::Warning("CraneCamera on \"" + gameObject()->Path() + "\": no Camera to point");
    if (!hook || !hook->Find<HookPick>())
        Log::Warning("CraneCamera on \"" + gameObject()->Path() + "\": hook has no HookPick");
}

void CraneCamera::Frame() {
    Camera* cam = gameObject()->Find<Camera>();
    const HookPick* pick = hook ? hook->Find<HookPick>() : nullptr;
    if (!cam || !pick) return;
    GameObject* frame = nullptr;
    if (const GameObject* load = pick->Carried()) {
        for (const Ref<GameObject>& place : pick->objectsAnim)
            if (GameObject* p = place.Get(); p && p->name == load->name) {
                frame = p;
                break;
            }
    } else if (pick->Current() >= 0 && pick->Current() < static_cast<int>(pick->pickAbles.size())) {
        frame = pick->pickAbles[pick->Current()].Get();
    }
    // Written even when null, so the previous target does not linger once there is nothing to
    // frame.
    cam->followFrame = frame;
}

}  // namespace bm
