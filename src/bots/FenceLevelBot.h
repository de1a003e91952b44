#pragma once
#include <string>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a fence level: drives the pallet truck along the level's route, then onto the nearest
/// fence site still open (tagged "Fence") until none is left.
class FenceLevelBot : public LevelBot {
public:
    /// `sites` is the path of the object whose children are the level's fence sites ("Level1/Sites");
    /// `route` the level's road over them, driven first.
    FenceLevelBot(std::string sites, std::string route);
    void Step(float dt) override;

private:
    std::string sites_;
    std::string route_;
};

}  // namespace bm
