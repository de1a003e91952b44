#include <string>

#include "bots/Autoplay.h"
#include "bots/ExcavatorLevelBot.h"
#include "bots/FenceLevelBot.h"
#include "bots/RoadWorksBot.h"
#include "bots/TruckLevelBot.h"

namespace bm {

void RegisterLevelBots() {
    // Levels of gates and a parking bay (and the stand-ins of levels whose own work is not built yet).
    for (int level = 1; level <= 15; ++level) {
        std::string root = "Level" + std::to_string(level);
        Autoplay::Register(level, [root] { return std::make_unique<TruckLevelBot>(root); });
    }
    // Levels with their own machines and work.
    Autoplay::Register(1, [] { return std::make_unique<FenceLevelBot>("Level1/Sites"); });
    Autoplay::Register(3, [] { return std::make_unique<ExcavatorLevelBot>("Level3"); });
    Autoplay::Register(8, [] {
        return std::make_unique<RoadWorksBot>("Level8/Spreader", std::vector<std::string>{"Level8/Pass1", "Level8/Pass2"},
                                              "ARoad");
    });
}

}  // namespace bm
