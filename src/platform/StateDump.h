#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace bm {

/// The state of the running game as JSON: every object of every loaded scene with every
/// registered field of its components, the persistent store, the outside services' record and
/// the clocks. This is how behaviour is checked from outside.
class StateDump {
public:
    /// The whole state. Every string in it is valid UTF-8 (ill-formed bytes are replaced by
    /// U+FFFD), so writing it out cannot fail.
    static nlohmann::json Build();
    /// The whole state as JSON text with `indent` spaces per level.
    static std::string Text(int indent = 2);
    /// One object's entry (path, activity, tag, placement, components).
    static nlohmann::json Object(const class GameObject* go);
};

}  // namespace bm
