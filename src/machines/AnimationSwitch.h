#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/time/Routine.h"

namespace bm {

class Animator;
class Component;

/// The animation switching shared by the animal components and the lion levels' scripts: one
/// listed state of an animal's animator on and the others off, the path speed that goes with it,
/// and the capture that stops an animal for good. `owner` runs the delayed checks; `animating` is
/// the owner's animating flag (set by every switch, cleared by a stop request).
class AnimationSwitch {
public:
    /// The states an animal knows unless its scene lists others.
    static const std::vector<std::string>& DefaultStates();

    /// Sets `animating`, switches `stateToActive` on and every other listed state off (logging
    /// "Start " + the state), and 2 s of game time later switches `stateToActive` off when
    /// `animating` is false by then. A state not in `states` only clears the listed ones.
    static void Activate(Component& owner, bool& animating, const std::vector<std::string>& states, Animator* anim,
                         const std::string& stateToActive);
    /// Sets one parameter false.
    static void DeActivate(Component& owner, Animator* anim, const std::string& state);
    /// Sets the speed of the path follower on the animator's object; an animal without one (one
    /// captured already) is told in the log and nothing moves.
    static void SetSpeed(Component& owner, Animator* anim, float speed);
    /// Speed 0, then the path follower is removed from the animator's object.
    static void RemoveFollower(Component& owner, Animator* anim);
    /// Runs `action` at once when `time` <= 0, otherwise `time` seconds of game time later.
    static void DelayedCall(Component& owner, std::function<void()> action, float time);
    /// Waits `time` seconds of game time, then runs `action` once.
    static Routine DelayedExec(std::function<void()> action, float time);

private:
    // The 2-second check of one switch.
    static Routine CheckLater(Ref<Animator> anim, std::string state, const bool* animating);
    // False with a log line naming the owner when no animator was given.
    static bool Given(Component& owner, Animator* anim);
};

}  // namespace bm
