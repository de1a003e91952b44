#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace bm {

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RayHit& hit, float maxDistance) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, &hit);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, nullptr);
}

bool Physics::Raycast(const Ray& ray, RayHit& hit, float maxDistance) {
    return PhysicsWorld::Get().Raycast(ray.origin, ray.direction, maxDistance, &hit);
}

std::vector<RayHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance) {
    return PhysicsWorld::Get().RaycastAll(origin, direction, maxDistance);
}

Vector3 Physics::gravity() { return PhysicsWorld::Get().Gravity(); }
void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }
void Physics::SyncTransforms() { PhysicsWorld::Get().SyncForQuery(); }

}  // namespace bm
