#pragma once
#include <string>
#include <utility>

#include "bots/LevelBot.h"

namespace bm {

struct HookWork;

/// What the two crane bots share: before every frame the hook's next work comes from the scene
/// (HookWork); with none the bot lets go of the crane, otherwise it steers the hook towards the
/// work's spot. Every decision comes from where the hook, the kit and the site are now.
class CraneBot : public LevelBot {
public:
    void Step(float dt) override;

protected:
    /// `level` is the level root's path; its crane is "Crane", hook "Hook", sites "Sites/<kit>".
    explicit CraneBot(std::string level) : level_(std::move(level)) {}
    /// The hook's point for `work` (y its height): a little below a kit's top to take it, or where
    /// the carried kit stands on its site.
    virtual Vector3 Spot(const HookWork& work) const = 0;
    /// Holds the axes that bring the hook towards `target` (the hook's point; y its height).
    virtual void Steer(const Vector3& target) = 0;
    /// Lets go of the crane's axes.
    virtual void Release() = 0;

    std::string level_;
};

}  // namespace bm
