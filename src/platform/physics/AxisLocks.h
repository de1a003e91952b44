#pragma once
#include "platform/core/ReflectFwd.h"

namespace bm {

/// Which motions of a rigid body are locked, per world axis. In scene files it is written as an
/// object of its six flags ({"positionY": true}), or as a name or an array of names of
/// "None", "All", "Position", "Rotation", "PositionX" ... "RotationZ".
struct AxisLocks {
    bool positionX = false;
    bool positionY = false;
    bool positionZ = false;
    bool rotationX = false;
    bool rotationY = false;
    bool rotationZ = false;

    /// Nothing locked.
    static AxisLocks None() { return {}; }
    /// Position and rotation locked on all three axes.
    static AxisLocks All() { return {true, true, true, true, true, true}; }
    /// Position locked on all three axes.
    static AxisLocks Position() { return {true, true, true, false, false, false}; }
    /// Rotation locked on all three axes.
    static AxisLocks Rotation() { return {false, false, false, true, true, true}; }
    /// True when nothing is locked.
    bool IsNone() const { return *this == AxisLocks{}; }
    bool operator==(const AxisLocks&) const = default;
};

/// Reads the object, name and array forms; writes the object form.
template <>
struct Codec<AxisLocks> {
    static Json Write(const AxisLocks& v);
    static bool Read(AxisLocks& v, const Json& j, LoadContext& c);
    static void Copy(AxisLocks& d, const AxisLocks& s, CopyContext&) { d = s; }
};

}  // namespace bm
