/*
 * Turns the stored level number into a running level, once, when the scene starts. The number is
 * picked, brought into range, used to place the vehicle and then used to activate the matching
 * root. Preferences carries it between scenes, so a test or corrected value is written back for
 * later readers. No root is deactivated here, so the others must already be inactive in the scene.
 */
#include "shell/LevelManager.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "shell/Preferences.h"

namespace bm {

void LevelManager::Bind(TypeBuilder<LevelManager>& t) {
    FIELD(t, Levels);
    FIELD(t, Player);
    FIELD(t, respawnPlayer);
    FIELD(t, playerSpawns);
    STATE(t, curLevel);
    FIELD(t, testLevel);
    FIELD(t, testLevelNum);
}

void LevelManager::Started() {
    if (testLevel) {
        curLevel = testLevelNum;
        // Overwrites the player's stored level, so that code reading Preferences, such as
        // LevelResultText, agrees with the level under test.
        Preferences::Instance().SetLevel(testLevelNum);
    } else {
        curLevel = Preferences::Instance().Level();
    }

    const int count = static_cast<int>(Levels.size());
    if (count == 0) {
        Log::Error("LevelManager: no level roots are set");
        return;
    }
    // Level selection and Next keep the stored level within 1..n; only a damaged store gets
    // here, and the player is better served by level 1 than by nothing.
    if (curLevel < 1 || curLevel > count) {
        Log::Warning("LevelManager: stored level " + std::to_string(curLevel) + " is outside 1.." +
                     std::to_string(count) + ", starting level 1");
        curLevel = 1;
        Preferences::Instance().SetLevel(1);
    }

    if (Player && respawnPlayer) {
        // The spawn list may be shorter than Levels: level 3 needs at least three entries and uses
        // element 2. Without a spawn point the vehicle stays where the scene put it and the level
        // still starts.
        if (curLevel <= static_cast<int>(playerSpawns.size()) && playerSpawns[curLevel - 1]) {
            Transform* spawn = playerSpawns[curLevel - 1]->transform();
            Player->transform()->SetPosition(spawn->position());
            Player->transform()->SetRotation(spawn->rotation());
        } else {
            Log::Warning("LevelManager: no spawn point for level " + std::to_string(curLevel));
        }
    }

    if (Levels[curLevel - 1])
        Levels[curLevel - 1]->SetActive(true);
    else
        Log::Error("LevelManager: level root " + std::to_string(curLevel) + " is not set");

    Log::Info("level " + std::to_string(Preferences::Instance().Level()));
}

}  // namespace bm
