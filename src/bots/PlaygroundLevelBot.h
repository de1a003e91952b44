#pragma once
#include <string>

#include "bots/LevelBot.h"
#include "bots/ScreenDrag.h"

namespace bm {

/// Plays the playground level: drags each object still free onto its own place (the object's n-th
/// place "SlotN"), going round in front of the places, lets go there so that it is placed, and
/// waits for its objective before the next one.
class PlaygroundLevelBot : public LevelBot {
public:
    /// `level` is the level root's path; the objects are below "Things", their places below "Slots".
    explicit PlaygroundLevelBot(std::string level);
    void Step(float dt) override;

private:
    enum class Phase { Choose, Drag, Settle };
    std::string level_;
    ScreenDrag drag_;
    Phase phase_ = Phase::Choose;
    float wait_ = 1.5f;
};

}  // namespace bm
