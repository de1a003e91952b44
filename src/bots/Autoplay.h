#pragma once
#include <functional>
#include <memory>

#include "bots/LevelBot.h"

namespace bm {

/// `--autoplay`: whenever a level of the game scene is being played, that level's bot drives it, and
/// once a level is complete the bot's driver presses Next so the game plays itself level after level,
/// up to the last level's result. Without a scenario the menu bot also works the screens around the
/// levels (consent, main menu, level selection), so the game plays itself from its very start.
/// The app calls BeforeFrame before every frame; with a scenario, both feed input.
class Autoplay {
public:
    using Factory = std::function<std::unique_ptr<LevelBot>()>;

    /// Turns the bots on for this run.
    static void Enable();
    static bool Enabled();
    /// Lets the menu bot press the screens around the levels too (MenuBot).
    static void DriveMenus();
    /// Makes `factory` the bot of level `level` (1-based); RegisterLevelBots lists them all.
    static void Register(int level, Factory factory);
    /// Starts, replaces or drops the level's bot as levels come and go, then lets it decide this
    /// frame's inputs. `dt` is the unscaled length of the coming frame.
    static void BeforeFrame(float dt);
    /// Forgets the running bot and every registration (tests).
    static void Reset();
};

/// Registers the bot of every level that has one.
void RegisterLevelBots();

}  // namespace bm
