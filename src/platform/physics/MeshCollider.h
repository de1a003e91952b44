#pragma once
#include "platform/physics/Collider.h"

namespace bm {

/// A collider shaped like its object's mesh: the primitive of the object's MeshRenderer at the
/// renderer's size, or the convex hull of `points` when those are given. Every built-in mesh is
/// convex, so `convex` changes no geometry; a non-convex mesh on a rigid body cannot be a trigger
/// (it is left out with a warning), as moving concave triggers are not supported.
class MeshCollider : public Collider {
public:
    static void Bind(TypeBuilder<MeshCollider>& t);

    bool convex = false;          ///< treated as a convex hull (required for a moving trigger)
    std::vector<Vector3> points;  ///< optional hull points in local units; empty: use the renderer

    ShapeDesc Shape() const override;
};

}  // namespace bm
