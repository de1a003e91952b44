#pragma once
#include <string>

#include "bots/LevelBot.h"

namespace bm {

/// Plays a digging level: works the excavator's joint controls so that the bucket goes to the
/// first pond layer still there while it is empty, and into the trolley while it holds soil,
/// lifting it clear before it swings. Each frame it reads where the bucket and its target are and
/// holds every joint's control in the direction that closes the gap the most.
class ExcavatorLevelBot : public LevelBot {
public:
    /// `level` is the level root ("Level3"); the excavator, pond and trolley are found below it.
    explicit ExcavatorLevelBot(std::string level);
    void Step(float dt) override;

private:
    /// Lets go of the four joint controls.
    static void Release();

    std::string level_;
};

}  // namespace bm
