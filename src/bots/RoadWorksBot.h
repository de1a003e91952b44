#pragma once
#include <string>
#include <vector>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a road-works level: drives the machine of the current stage along the level's route, then
/// onto the nearest work spot
/// still open (an active object with the stage's tag among the children of its groups) until none
/// is left. The current stage is the first whose machine is active; a machine whose driving is
/// taken away (a crane at work) is left alone.
class RoadWorksBot : public LevelBot {
public:
    struct Stage {
        std::string vehicle;              ///< the machine's path
        std::vector<std::string> groups;  ///< paths of the objects whose children are the spots
        std::string tag;                  ///< the tag of an open spot
    };
    /// `route` is the level's road over the spots, driven first (by each stage's machine in turn);
    /// `hazard` the tag of what the machine waits for on it (traffic, a lion), none if empty.
    explicit RoadWorksBot(std::vector<Stage> stages, std::string route = "", std::string hazard = "");
    void Step(float dt) override;

private:
    std::vector<Stage> stages_;
    std::string route_;
};

}  // namespace bm
