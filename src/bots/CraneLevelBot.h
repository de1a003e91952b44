#pragma once
#include <string>

#include "bots/CraneBot.h"

namespace bm {

/// Plays a mobile-crane level of kits and cage sites with the crane's four axes: it swings the
/// hook over the current kit at a safe height, lowers it until the kit is picked, hauls it up,
/// swings it over the kit's site, sets it down and waits while the cage builds itself. Every
/// decision comes from where the hook, the kit and the site are now.
class CraneLevelBot : public CraneBot {
public:
    /// `level` is the level root's path; its crane is "Crane", hook "Hook", sites "Sites/<kit>".
    explicit CraneLevelBot(std::string level) : CraneBot(std::move(level)) {}

private:
    Vector3 Spot(const HookWork& work) const override;
    void Steer(const Vector3& target) override;
    void Release() override;
};

}  // namespace bm
