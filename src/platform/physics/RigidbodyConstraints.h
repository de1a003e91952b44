#pragma once
#include "platform/core/TypeRegistry.h"

namespace bm {

/// Which motions of a rigid body are frozen, per world axis. In scene files it is written as an
/// object of its six flags ({"freezePositionY": true}), or as a name or an array of names of
/// "None", "FreezeAll", "FreezePosition", "FreezeRotation", "FreezePositionX" ... "FreezeRotationZ".
struct RigidbodyConstraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezePositionZ = false;
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;

    /// Nothing frozen.
    static RigidbodyConstraints None() { return {}; }
    /// Position and rotation frozen on all three axes.
    static RigidbodyConstraints FreezeAll() { return {true, true, true, true, true, true}; }
    /// Position frozen on all three axes.
    static RigidbodyConstraints FreezePosition() { return {true, true, true, false, false, false}; }
    /// Rotation frozen on all three axes.
    static RigidbodyConstraints FreezeRotation() { return {false, false, false, true, true, true}; }
    /// True when nothing is frozen.
    bool IsNone() const { return *this == RigidbodyConstraints{}; }
    bool operator==(const RigidbodyConstraints&) const = default;
};

/// Reads the object, name and array forms; writes the object form.
template <>
struct Codec<RigidbodyConstraints> {
    static Json Write(const RigidbodyConstraints& v);
    static bool Read(RigidbodyConstraints& v, const Json& j, LoadContext& c);
    static void Copy(RigidbodyConstraints& d, const RigidbodyConstraints& s, CopyContext&) { d = s; }
};

}  // namespace bm
