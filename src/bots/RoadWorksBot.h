#pragma once
#include <string>
#include <vector>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a road-works level: drives the machine of the current stage onto the nearest work spot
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
    explicit RoadWorksBot(std::vector<Stage> stages);
    void Step(float dt) override;

private:
    std::vector<Stage> stages_;
};

}  // namespace bm
