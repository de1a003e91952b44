#pragma once
#include <string>

#include "bots/CraneBot.h"

namespace bm {

/// Plays a tower-crane level of kits and sites with the crane's three axes: it slews the jib and
/// runs the trolley until the hook is over the current kit, lowers the hook until the kit is
/// picked, hauls it up, brings it over its site, sets it down and waits while it builds. Every
/// decision comes from where the hook, the kit and the site are now.
class TowerCraneLevelBot : public CraneBot {
public:
    /// `level` is the level root's path; its crane is "Crane", hook "Hook", sites "Sites/<kit>".
    explicit TowerCraneLevelBot(std::string level) : CraneBot(std::move(level)) {}

private:
    Vector3 Spot(const HookWork& work) const override;
    void Steer(const Vector3& target) override;
    void Release() override;
};

}  // namespace bm
