#pragma once
#include <string_view>

namespace bm {

class Animator;
class Component;

/// The animal switch shared by the level scripts that have one.
struct AnimalSwitch {
    /// Sets the animator bool `on` ("Idle", "Walk" or "Swim") true and the other two false; the
    /// two others are cleared first. Without an animator `script` logs one line and nothing changes.
    static void Set(const Component* script, Animator* anim, std::string_view on);
};

}  // namespace bm
