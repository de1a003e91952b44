#pragma once
#include "bots/TruckLevelBot.h"

namespace bm {

/// Plays the level whose lion is out: while the lion is free it drives at a point just ahead of
/// the lion, wherever the lion has gone, until the truck reaches it; then it plays the rest of the
/// level as a truck level (the bay).
class LionLevelBot : public TruckLevelBot {
public:
    /// `level` is the level root's path; the lion is "Lion" below it, free while "Lion/CatchZone" shows.
    explicit LionLevelBot(std::string level);
    void Step(float dt) override;

private:
    std::string lion_;
};

}  // namespace bm
