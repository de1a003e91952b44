#pragma once
#include <string>
#include <vector>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a road-works level: drives its machine onto the nearest work spot still open (an active
/// object tagged `tag` among the children of the given groups) until none is left.
class RoadWorksBot : public LevelBot {
public:
    /// `vehicle` is the machine's path; `spots` the paths of the objects whose children are the
    /// spots ("Level8/Pass1"), in the order they are opened.
    RoadWorksBot(std::string vehicle, std::vector<std::string> spots, std::string tag);
    void Step(float dt) override;

private:
    std::vector<std::string> spots_;
    std::string tag_;
};

}  // namespace bm
