#pragma once
#include <string>
#include <vector>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a truck level of gates and a parking bay: answers the level's dialogue, then drives through
/// whichever gate is switched on and finally onto the bay's mark.
class TruckLevelBot : public LevelBot {
public:
    /// `level` is the level root's path ("Level1"); its gates are "Gate1", "Gate2", ... below it.
    explicit TruckLevelBot(std::string level);
    void Step(float dt) override;

private:
    std::string level_;
};

}  // namespace bm
