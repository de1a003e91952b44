#pragma once
#include <cstdint>

namespace bm {

struct PhysicsBackend;

/// Keeps Bullet in step with the scene (physics backend). Before a step or a query it applies moved
/// transforms and changed component fields, rebuilding the colliders and bodies whose shape, parent
/// or body changed; before the simulation it gives kinematic bodies the velocity of their move;
/// after it, dynamic bodies write their pose back to their objects.
class PoseSync {
public:
    explicit PoseSync(PhysicsBackend& backend);

    /// A collider or body was registered or left: the next query syncs even if no transform moved.
    void Registered() { attachPending_ = true; }
    /// A body came or went: colliders may belong to another body now.
    void BodiesChanged() { structureDirty_ = true; }

    /// Applies everything changed since the last sync. A query also refreshes the bounds of moved
    /// dynamic bodies, which a step leaves to Bullet.
    void Sync(bool forQuery);
    /// Syncs for a query, but only when a transform or a registration changed since the last sync,
    /// or once a frame for changed component fields.
    void SyncForQuery();
    /// Gives kinematic bodies the velocity of their move since the last step and notes every body's
    /// velocity before the step; true when something needs integrating (a dynamic body or an action).
    bool BeforeStep(float dt);
    /// After the step: dynamic bodies write their pose back, and the triggers riding on them follow.
    void WriteBack();

private:
    PhysicsBackend& b_;
    bool structureDirty_ = false;
    uint64_t syncedChanges_ = ~uint64_t(0);  // Transform::changes at the last sync
    long syncedFrame_ = -1;
    bool attachPending_ = false;  // a collider or body registered or left since the last sync
};

}  // namespace bm
