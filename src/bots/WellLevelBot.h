#pragma once
#include <string>

#include "bots/LevelBot.h"

namespace bm {

/// Plays the brick well by the pointer: it presses the brick on offer where the camera shows it,
/// drags it across the screen onto the well's target, lets go, and waits while the course is laid.
class WellLevelBot : public LevelBot {
public:
    /// `level` is the level root's path; its brick target is "Target".
    explicit WellLevelBot(std::string level);
    void Step(float dt) override;

private:
    enum class Phase { Wait, Drag, Let };
    Phase phase_ = Phase::Wait;
    Vector2 pointer_;      ///< where the bot's finger is, screen pixels
    float settle_ = 1.5f;  ///< seconds left before the next press (at first: the briefing is read)
    std::string level_;
};

}  // namespace bm
