#pragma once
#include <string>
#include <vector>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a truck level of gates and a parking bay: answers the level's dialogue, then drives through
/// the level's route (where it has one), then whichever gate is switched on and finally onto the
/// bay's mark, in the truck or the level's own vehicle.
class TruckLevelBot : public LevelBot {
public:
    /// `level` is the level root's path ("Level1"); its gates are "Gate1", "Gate2", ... below it.
    /// `vehicle` is the path of the vehicle the player drives there; `hazard` the tag of what it waits
    /// for on the level's route (none if empty), kept `room` metres from.
    explicit TruckLevelBot(std::string level, std::string vehicle = "Truck", std::string hazard = "",
                           float room = 4.8f);
    void Step(float dt) override;

private:
    std::string level_;
};

}  // namespace bm
