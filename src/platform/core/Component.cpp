/*
 * Connects a component to its owner object, the world and the deferred work. Calls by name and
 * routines are handed to the DeferredWork that the world currently offers; with none, starting
 * work logs an error, while cancelling does nothing and asking answers false. Switching the
 * component on or off reaches the world only while the owner is active in its tree.
 */
#include "platform/core/Component.h"

#include "platform/core/DeferredWork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Installed.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"

namespace bm {

Component::~Component() {
    // A component outliving the engine context (held outside every scene) has no world to leave.
    if (World* w = Installed<World>::Find()) w->ForgetLive(this);
}

Transform* Component::transform() const { return owner_ ? owner_->transform() : nullptr; }

const std::string& Component::TypeName() const {
    // Static because a reference is returned; it stands in while type_ is not set.
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

bool Component::IsRunning() const { return enabled_ && owner_ && owner_->activeInTree(); }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    // The flag changes before the world is told, so IsRunning already gives the new answer there.
    // On an inactive object only the flag is kept.
    enabled_ = e;
    if (!owner_ || !owner_->activeInTree()) return;
    if (e)
        World::Get().EnableComponent(this);
    else
        World::Get().DisableComponent(this);
}

void Component::CallLater(std::string_view name, float delay) {
    const OpInfo* op = type_ ? type_->FindOp(name) : nullptr;
    // An operation that takes arguments is refused, since a scheduled call has none to pass.
    if (!op || op->arity != 0) {
        Log::Error(TypeName() + ": no operation without arguments named \"" + std::string(name) + "\" to schedule");
        return;
    }
    if (DeferredWork* work = World::Get().Deferred())
        work->Schedule(this, op, delay);
    else
        Log::Error(TypeName() + "." + std::string(name) + ": nothing runs scheduled calls");
}

void Component::CancelCalls(std::string_view name) {
    if (DeferredWork* work = World::Get().Deferred()) work->Cancel(this, name);
}

bool Component::HasPendingCall(std::string_view name) const {
    DeferredWork* work = World::Get().Deferred();
    return work && work->IsScheduled(this, name);
}

void Component::StartRoutine(Routine&& routine) {
    // Without a scheduler the routine is left to its caller, which frees it unstarted.
    if (DeferredWork* work = World::Get().Deferred())
        work->StartRoutine(this, std::move(routine));
    else
        Log::Error(TypeName() + ": nothing runs routines");
}

void Component::StopAllRoutines() {
    if (DeferredWork* work = World::Get().Deferred()) work->StopRoutines(this);
}

}  // namespace bm
