/*
 * Converts axis locks to and from JSON. Writing gives an object with all six flags, while reading
 * also takes a name or an array of names, which AddNamed turns into flags. Both directions share
 * the `kFlags` table, so a key added there is written and read alike. Reading works on a fresh
 * value and hands it over only on success, so an error leaves the caller's locks as they were.
 */
#include "platform/physics/AxisLocks.h"

#include <array>
#include <string_view>

#include "platform/core/Codecs.h"

namespace bm {

namespace {
using Flag = bool AxisLocks::*;
struct Named {
    std::string_view key;
    Flag flag;
};
// The keys are the exact spelling of the object form; AddNamed derives the capitalised names from
// them.
constexpr std::array<Named, 6> kFlags{{
    {"positionX", &AxisLocks::positionX},
    {"positionY", &AxisLocks::positionY},
    {"positionZ", &AxisLocks::positionZ},
    {"rotationX", &AxisLocks::rotationX},
    {"rotationY", &AxisLocks::rotationY},
    {"rotationZ", &AxisLocks::rotationZ},
}};

// Adds the flags a name stands for; false for an unknown name.
bool AddNamed(AxisLocks& v, std::string_view name) {
    // "None" adds nothing and clears nothing, so in an array it does not undo the names before it.
    if (name == "None") return true;
    if (name == "All") {
        v = AxisLocks::All();
        return true;
    }
    if (name == "Position") {
        v.positionX = v.positionY = v.positionZ = true;
        return true;
    }
    if (name == "Rotation") {
        v.rotationX = v.rotationY = v.rotationZ = true;
        return true;
    }
    // The length is compared first, which also keeps an empty name from being indexed. The
    // lower-case "positionX" is not accepted here, only as an object key.
    for (auto& f : kFlags) {
        // "PositionX" is the flag "positionX" with a capital first letter.
        if (name.size() == f.key.size() && name[0] == f.key[0] - 'a' + 'A' && name.substr(1) == f.key.substr(1)) {
            v.*f.flag = true;
            return true;
        }
    }
    return false;
}

constexpr const char* kNames = "None, All, Position, Rotation, PositionX/Y/Z, RotationX/Y/Z";
}  // namespace

Json Codec<AxisLocks>::Write(const AxisLocks& v) {
    Json o = Json::object();
    for (auto& f : kFlags) o[std::string(f.key)] = v.*f.flag;
    return o;
}

bool Codec<AxisLocks>::Read(AxisLocks& v, const Json& j, LoadContext& c) {
    // Starts with nothing locked, so flags left out of an object are false instead of keeping
    // their value from `v`; an empty object or array unlocks everything.
    AxisLocks out;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const Named* found = nullptr;
            for (auto& f : kFlags)
                if (f.key == it.key()) found = &f;
            if (!found) return c.Fail("unknown constraint \"" + it.key() + "\"");
            if (!it.value().is_boolean())
                return c.Fail(it.key() + ": expected true or false, got " + JsonKind(it.value()));
            out.*found->flag = it.value().get<bool>();
        }
    } else if (j.is_string()) {
        if (!AddNamed(out, j.get<std::string>()))
            return c.Fail("unknown constraint \"" + j.get<std::string>() + "\" (one of: " + kNames + ")");
    } else if (j.is_array()) {
        // Names add up: ["PositionX", "Rotation"] locks four axes, and repeating a name changes
        // nothing.
        for (auto& e : j) {
            if (!e.is_string()) return c.Fail("expected constraint names in the array, got " + JsonKind(e));
            if (!AddNamed(out, e.get<std::string>()))
                return c.Fail("unknown constraint \"" + e.get<std::string>() + "\" (one of: " + kNames + ")");
        }
    } else {
        return c.Fail("expected an object of lock flags, a constraint name or an array of names, got " + JsonKind(j));
    }
    v = out;
    return true;
}

}  // namespace bm
