#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace bm {

/// The brick target of the well: a brick (tag "Brick") entering its trigger is accepted once and
/// builds its course; when the course stands, EnableMat offers the next brick, completing a cement
/// stage after the first, third and fifth, and finishes the objective after the last.
class Vortex : public Component {
public:
    static void Bind(TypeBuilder<Vortex>& t);

    /// The target of the running scene, set when it starts.
    static inline Ref<Vortex> instance;

    std::vector<Ref<GameObject>> draggeAble;   ///< the bricks in the order they are offered
    std::vector<Ref<GameObject>> cementFull;   ///< finished cement stages, shown one by one
    std::vector<Ref<GameObject>> cementParts;  ///< the loose material of each stage, hidden as it is shown
    Ref<GameObject> handPointer;               ///< the hint shown until the first brick arrives
    int currentDraggable = 0;                  ///< index of the brick offered now
    bool placed = false;                       ///< a delivered brick's course is being built

    void Started() override;
    void TriggerEntered(Collider& other) override;

    /// Offers the next brick (after a cement stage for bricks 1, 3 and 5), or finishes the
    /// objective after the last one.
    void EnableMat();

private:
    void ShowOwnMesh(bool on);
};

}  // namespace bm
