/*
 * Forwards static calls to the installed PhysicsWorld, which does the checking and syncing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace bm {

bool Physics::CastRay(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance) {
    // A zero direction, a non-finite origin or a distance not above zero returns false and leaves
    // hit untouched; an infinite distance is cut to the world's ray limit.
    return PhysicsWorld::Get().CastRay(origin, direction, maxDistance, &hit);
}

bool Physics::CastRay(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return PhysicsWorld::Get().CastRay(origin, direction, maxDistance, nullptr);
}

bool Physics::CastRay(const Ray& ray, RayHit& hit, float maxDistance) {
    return PhysicsWorld::Get().CastRay(ray.origin, ray.direction, maxDistance, &hit);
}

std::vector<RayHit> Physics::CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return PhysicsWorld::Get().CastRayAll(origin, direction, maxDistance);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().Gravity(); }
// A non-finite vector is ignored; otherwise existing bodies get the new gravity at once.
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncForQuery(); }

}  // namespace bm
