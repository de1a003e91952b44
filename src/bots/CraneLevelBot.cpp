#include "bots/CraneLevelBot.h"

#include <cmath>

#include "bots/HookAim.h"
#include "bots/HookWork.h"
#include "machines/MobileCrane.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
constexpr float kTravelHeight = 4.6f;  // the hook's height while it swings (a kit hangs 1.3 m below it)
constexpr float kOver = 0.3f;          // metres off the spot at which the hook may go down
constexpr float kYawBand = 0.8f;       // degrees of slewing error left alone (a step is one degree)
constexpr float kReachBand = 0.12f;    // metres of reach error left alone
constexpr float kHeightBand = 0.12f;   // metres of height error left alone (a rope step is 0.1)
constexpr float kPickDepth = 0.15f;    // how far below a kit's top the hook goes to take it
constexpr float kSetDown = 1.32f;      // the hook's height with a kit standing on the ground
}  // namespace

void CraneLevelBot::Release() {
    Hold("BigPart", 0);
    Hold("InnerPart", 0);
    Hold("Rope", 0);
    Hold("StateRotatPart", 0);
}

Vector3 CraneLevelBot::Spot(const HookWork& work) const {
    Vector3 spot = work.target->position();
    if (work.carrying)
        spot.y = kSetDown;
    else
        spot.y -= kPickDepth;
    return spot;
}

void CraneLevelBot::Steer(const Vector3& target) {
    GameObject* craneObject = Find(level_ + "/Crane");
    auto* crane = craneObject ? craneObject->Find<MobileCrane>() : nullptr;
    Transform* turret = crane ? crane->rotatPart.Get() : nullptr;
    Transform* boom = crane ? crane->bigPart.Get() : nullptr;
    Transform* inner = crane ? crane->innerPart.Get() : nullptr;
    if (!turret || !boom || !inner) return Release();
    const Vector3 hook = Find(level_ + "/Hook")->transform()->position();
    const HookAim aim = HookAim::Of(*turret, hook, hook, target);
    // Far off the spot and low: up first, so that nothing is dragged along the ground.
    const bool swing = aim.off <= kOver || aim.hook.y >= kTravelHeight - 0.5f;
    Hold("StateRotatPart", swing ? HookAim::Towards(aim.yawError, kYawBand) : 0);

    int innerMove = 0, boomMove = 0;
    if (swing && std::fabs(aim.reachError) > kReachBand) {
        const float z = inner->localPosition().z;
        const float pitch = MobileCrane::Wrap(boom->localEuler().x);
        if (aim.reachError > 0) {
            if (z < crane->maxOutInnerPart - 0.05f)
                innerMove = 1;
            else if (pitch < crane->bigPartMax)
                boomMove = 1;  // lowering the boom reaches further
        } else {
            if (z > crane->minInnerPart + 0.05f)
                innerMove = -1;
            else if (pitch > crane->bigPartMin)
                boomMove = -1;
        }
    }
    Hold("InnerPart", innerMove);
    Hold("BigPart", boomMove);

    Hold("Rope", aim.Rope(kOver, kTravelHeight, kHeightBand));
}

}  // namespace bm
