#pragma once
#include <nlohmann/json.hpp>

namespace bm {

/// The state of the running game as JSON: every object of every loaded scene with every
/// registered field of its components, the persistent store, the outside services' record and
/// the clocks. This is how behaviour is checked from outside.
class StateDump {
public:
    static nlohmann::json Build();
    /// One object's entry (path, activity, tag, placement, components).
    static nlohmann::json Object(const class GameObject* go);
};

}  // namespace bm
