#include <string>

#include "bots/Autoplay.h"
#include "bots/CraneLevelBot.h"
#include "bots/ExcavatorLevelBot.h"
#include "bots/FenceLevelBot.h"
#include "bots/LionLevelBot.h"
#include "bots/PaintingLevelBot.h"
#include "bots/PlaygroundLevelBot.h"
#include "bots/RoadWorksBot.h"
#include "bots/TowerCraneLevelBot.h"
#include "bots/TruckLevelBot.h"
#include "bots/WellLevelBot.h"

namespace bm {

void RegisterLevelBots() {
    // Levels of gates and a parking bay (and the stand-ins of levels whose own work is not built yet).
    for (int level = 1; level <= 15; ++level) {
        std::string root = "Level" + std::to_string(level);
        Autoplay::Register(level, [root] { return std::make_unique<TruckLevelBot>(root); });
    }
    // Levels with their own machines and work.
    Autoplay::Register(1, [] { return std::make_unique<FenceLevelBot>("Level1/Sites", "Level1/Route"); });
    // Opening day: the same gates and bay, in the visitors' bus, waiting for gaps in the street's traffic.
    Autoplay::Register(15, [] { return std::make_unique<TruckLevelBot>("Level15", "Level15/Bus", "Traffic", 7.5f); });
    // The lion level: catch the lion first.
    Autoplay::Register(5, [] { return std::make_unique<LionLevelBot>("Level5"); });
    // The drag levels: the brush along the tiles, the playground's objects onto their places.
    Autoplay::Register(12, [] { return std::make_unique<PaintingLevelBot>("Level12"); });
    Autoplay::Register(13, [] { return std::make_unique<PlaygroundLevelBot>("Level13"); });
    // Mobile-crane levels.
    Autoplay::Register(2, [] { return std::make_unique<CraneLevelBot>("Level2"); });
    // The brick well, by the pointer.
    Autoplay::Register(10, [] { return std::make_unique<WellLevelBot>("Level10"); });
    // Tower-crane levels.
    Autoplay::Register(11, [] { return std::make_unique<TowerCraneLevelBot>("Level11"); });
    Autoplay::Register(3, [] { return std::make_unique<ExcavatorLevelBot>("Level3"); });
    Autoplay::Register(6, [] { return std::make_unique<FenceLevelBot>("Level6/Sites", "Level6/Route"); });
    Autoplay::Register(8, [] {
        return std::make_unique<RoadWorksBot>(
            std::vector<RoadWorksBot::Stage>{{"Level8/Spreader", {"Level8/Pass1", "Level8/Pass2"}, "ARoad"}},
            "Level8/Route");
    });
    Autoplay::Register(7, [] {
        return std::make_unique<RoadWorksBot>(
            std::vector<RoadWorksBot::Stage>{{"Level7/Dropper", {"Level7/Pieces"}, "ARoad"}}, "Level7/Route", "Lion");
    });
    Autoplay::Register(14, [] {
        return std::make_unique<RoadWorksBot>(
            std::vector<RoadWorksBot::Stage>{{"Level14/Breaker", {"Level14/Barriers"}, "Barrier"}}, "Level14/Route",
            "Traffic");
    });
    Autoplay::Register(9, [] {
        return std::make_unique<RoadWorksBot>(
            std::vector<RoadWorksBot::Stage>{{"Level9/Painter", {"Level9/Pieces"}, "ARoad"},
                                             {"Level9/Crane", {"Level9/LampSpots"}, "LampSpot"}},
            "Level9/Route");
    });
}

}  // namespace bm
