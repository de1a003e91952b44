/*
 * Plays the assembly of a kit at a site and then reports the objective. TriggerEntered() accepts
 * the named kit once, GetOriginalTransform() stores the placement of its pieces and gathers them,
 * and Release() queues delayed tweens back to the stored placements. Release() also works out when
 * everything is over and starts WaitForComplete(), which advances the hook, finishes the objective
 * and switches the site off.
 */
#include "tasks/CageConstruction.h"

#include "machines/HookPick.h"
#include "missions/MissionAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"
#include "tasks/ExtensionMethods.h"

namespace bm {

namespace {
constexpr float kFlight = 0.5f;  // seconds each piece takes to reach its place
constexpr float kSettle = 2;     // seconds after the last flight starts before the objective is done

void HideOwnMesh(GameObject* go) {
    if (auto* r = go->Find<MeshRenderer>()) r->SetEnabled(false);
}
}  // namespace

void CageConstruction::Bind(TypeBuilder<CageConstruction>& t) {
    FIELD(t, otherName);
    FIELD(t, timeToAdd);
    STATE(t, once);
    STATE(t, delay);
    STATE(t, timeToCallMissionDone);
    STATE(t, temp);
    STATE(t, total);
    STATE(t, current);
    CALL(t, GetOriginalTransform);
    CALL(t, NewConstructionMagic);
}

void CageConstruction::Started() {
    timeToCallMissionDone = 0;
    // Contacts arrive through TriggerEntered(), so the site's collider has to be a trigger. The
    // body is made kinematic so that physics forces do not move the site.
    ExtensionMethods::SetTriggerOn(gameObject());
    if (auto* body = gameObject()->Find<RigidBody>())
        body->kinematic = true;
    else
        Log::Error("CageConstruction on " + gameObject()->Path() + ": no RigidBody; no kit is noticed");
}

void CageConstruction::TriggerEntered(Collider& other) {
    GameObject* kit = other.gameObject();
    if (!kit || kit->name != otherName || !once) return;
    // Closes the site to further contacts, which would otherwise record and release the pieces
    // again.
    once = false;
    ActionSound::Play(gameObject(), "place");
    temp = kit;
    HideOwnMesh(kit);
    total = static_cast<int>(kit->children().size());
    current = 0;
    // Has to run before Release(), which reads the pieces and their target placements from the
    // vectors filled here.
    GetOriginalTransform();
    Release(0);
}

void CageConstruction::GetOriginalTransform() {
    GameObject* kit = temp.Get();
    if (!kit) return;
    total = static_cast<int>(kit->children().size());
    childs.assign(total, nullptr);
    initPos.assign(total, {});
    initAngle.assign(total, {});
    initScale.assign(total, {});
    const Vector3 centre = transform()->position();
    for (int i = 0; i < total; ++i) {
        Transform* piece = kit->Child(i)->transform();
        childs[i] = piece;
        // The local placement is read before the piece is moved, because the tweens in Release()
        // use it as their destination.
        initPos[i] = piece->localPosition();
        initAngle[i] = piece->localEuler();
        initScale[i] = piece->localScale();
        piece->SetPosition(centre);
        piece->SetLocalEuler(zero);
    }
}

void CageConstruction::NewConstructionMagic(int n) {
    // Callable by name from scene events: only a piece of the kit can be released.
    if (n < 0 || n >= total || n >= static_cast<int>(childs.size())) {
        // Before a kit arrives total is 0, so every number is refused. With four pieces, 0 to 3
        // pass and 4 is refused.
        const std::string pieces =
            total > 0 ? "the kit's pieces are 0 to " + std::to_string(total - 1) : "there are no pieces to release";
        Log::Error("CageConstruction on " + gameObject()->Path() + ": NewConstructionMagic(" + std::to_string(n) +
                   ") refused: " + pieces);
        return;
    }
    Release(n);
}

void CageConstruction::Release(int n) {
    for (; n < total && n < static_cast<int>(childs.size()); ++n) {
        // The delay is a running sum from 0.01. With timeToAdd 0.5 and three pieces, the flights
        // start after 0.51, 1.01 and 1.51 seconds.
        delay += timeToAdd;
        Transform* piece = childs[n].Get();
        if (piece) {
            piece->gameObject()->SetActive(true);
            Tweens::LocalMove(piece, initPos[n], kFlight).SetDelay(delay);
            Tweens::LocalRotate(piece, initAngle[n], kFlight).SetDelay(delay);
            Tweens::Scale(piece, initScale[n], kFlight).SetDelay(delay);
        }
        current = n + 1;
    }
    delay += timeToAdd;
    HideOwnMesh(gameObject());
    // In the same example delay is now 2.01, so completion comes after 4.01 seconds. A kit without
    // pieces skips the loop and still completes, after 2.51 seconds.
    timeToCallMissionDone = delay + kSettle;
    StartRoutine(WaitForComplete());
}

Routine CageConstruction::WaitForComplete() {
    co_await WaitSeconds{timeToCallMissionDone};
    HookPick::instance->ActiveNextPickAble();
    MissionAI::instance->MissionDone();
    gameObject()->SetActive(false);
    Log::Info("Mission Done Called from Cage Construction");
}

}  // namespace bm
