#pragma once
#include <string>

#include "bots/LevelBot.h"

namespace bm {

class GameObject;
class HookPick;

/// Plays a mobile-crane level of kits and cage sites with the crane's four axes: it swings the
/// hook over the current kit at a safe height, lowers it until the kit is picked, hauls it up,
/// swings it over the kit's site, sets it down and waits while the cage builds itself. Every
/// decision comes from where the hook, the kit and the site are now.
class CraneLevelBot : public LevelBot {
public:
    /// `level` is the level root's path; its crane is "Crane", hook "Hook", sites "Sites/<kit>".
    explicit CraneLevelBot(std::string level);
    void Step(float dt) override;

private:
    /// Holds the axes that bring the hook towards `target` (the hook's point; y its height).
    void Steer(const Vector3& target);
    /// Lets go of the crane's axes.
    static void Release();

    std::string level_;
};

}  // namespace bm
