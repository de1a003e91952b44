#pragma once
#include <string>

#include "bots/LevelBot.h"
#include "bots/ScreenDrag.h"

namespace bm {

/// Plays the painting level: drags the brush from its rest place to the front row of tiles and
/// along the whole row, so that its tip points up every column, and lets go; again until the level
/// is complete.
class PaintingLevelBot : public LevelBot {
public:
    /// `level` is the level root's path; the brush is "Brush" below it, the tiles are below "Floor".
    explicit PaintingLevelBot(std::string level);
    void Step(float dt) override;

private:
    std::string level_;
    ScreenDrag drag_;
    float wait_ = 1.5f;  // seconds before the next stroke
};

}  // namespace bm
