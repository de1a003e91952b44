#pragma once
#include "platform/time/Routine.h"

namespace bm {

class GameObject;

/// A routine that, once a component runs it, waits `seconds` of game time and then sets `target`
/// active or inactive. Building it does nothing by itself; a target destroyed during the wait is
/// left alone, and the routine ends with its owner like any other.
Routine SetActiveAfter(GameObject* target, float seconds, bool active);

}  // namespace bm
