#include "bots/CraneBot.h"

#include "bots/HookWork.h"

namespace bm {

void CraneBot::Step(float) {
    // Holds still while a kit builds or before the next kit is ready.
    const HookWork work = HookWork::Next(level_);
    if (!work.target) return Release();
    Steer(Spot(work));
}

}  // namespace bm
