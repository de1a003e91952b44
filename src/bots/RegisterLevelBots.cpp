#include "bots/Autoplay.h"
#include "bots/TruckLevelBot.h"

namespace bm {

void RegisterLevelBots() {
    Autoplay::Register(1, [] { return std::make_unique<TruckLevelBot>("Level1"); });
    Autoplay::Register(2, [] { return std::make_unique<TruckLevelBot>("Level2"); });
}

}  // namespace bm
