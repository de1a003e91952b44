/*
 * Registers one callable method whose sole effect is an info line, leaving all objects unchanged.
 */
#include "missions/TriggerCollisionManager.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace bm {

void TriggerCollisionManager::Bind(TypeBuilder<TriggerCollisionManager>& t) { CALL(t, Nothing); }

void TriggerCollisionManager::Nothing() { Log::Info("Nothing for you :D "); }

}  // namespace bm
