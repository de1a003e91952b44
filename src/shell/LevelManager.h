#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// Level set-up of the game scene: every level is an inactive root object; when the scene starts
/// the stored level's root is activated and the player's vehicle placed at its spawn point.
class LevelManager : public Component {
public:
    static void Bind(TypeBuilder<LevelManager>& t);

    std::vector<Ref<GameObject>> Levels;        ///< level roots; element i is level i + 1
    Ref<GameObject> Player;                     ///< the player's vehicle (may be unset)
    bool respawnPlayer = false;                 ///< place Player at the level's spawn point
    std::vector<Ref<GameObject>> playerSpawns;  ///< spawn points; element i for level i + 1
    bool testLevel = false;                     ///< development switch: play testLevelNum
    int testLevelNum = 1;                       ///< the level played when testLevel is set

    void Started() override;
    /// The level being played (1-based), or 0 before the scene has started.
    int CurrentLevel() const { return curLevel; }

private:
    int curLevel = 0;  ///< the level being set up
};

}  // namespace bm
