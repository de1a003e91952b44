#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bm {

class Collider;
class Particles;

/// The bucket of a digging excavator: it scoops a pond layer it touches while empty and dumps the
/// soil into the trolley ("Troley") while full; each dump shows the next heap in the trolley, and
/// the last one finishes the mission objective with the soil still in the bucket.
class ExcavatorHandDigging : public Component {
public:
    static void Bind(TypeBuilder<ExcavatorHandDigging>& t);

    std::vector<Ref<GameObject>> pondObjects;   ///< the pond's soil layers in digging order
    std::vector<Ref<GameObject>> sandInTroley;  ///< the heaps shown in the trolley, one per dump
    Ref<GameObject> sandInHand;                 ///< the soil shown in the bucket while it is full
    Ref<GameObject> arrowInTroley;              ///< pointer over the trolley while the bucket is full
    Ref<GameObject> arrowInPond;                ///< pointer over the pond while the bucket is empty
    Ref<Particles> sandParticle;                ///< the spill played on each scoop and counted dump

    void Started() override;
    void TriggerEntered(Collider& other) override;

    /// Makes layer `n` diggable by giving it a mesh collider; only layers 0 to 3 ever get one.
    void ActiveCollider(int n);
    /// Scoops the touched layer `gb`: it goes, the bucket fills and the next layer becomes diggable.
    void PickIt(GameObject* gb);
    /// Empties the bucket into the trolley; the last heap finishes the objective instead.
    void DropIt();

private:
    std::vector<std::string> pondObjectsName;  ///< the layers' names, taken when the scene starts
    int dropCount = 0;                         ///< dumps made so far
    bool picked = false;                       ///< the bucket holds soil
};

}  // namespace bm
