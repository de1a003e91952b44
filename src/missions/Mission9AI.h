#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"

namespace bm {

class Animator;
class Transform;

/// Level 9's script: counts the painted road pieces with its progress one piece behind, and sets
/// light poles beside the road with the crane truck: each PlaceAnimation() freezes the truck,
/// swings two poles off it onto their spots (at 1 to 2 s and 4 to 5 s) and hands the truck back
/// at 6 s, finishing the current objective.
class Mission9AI : public Component {
public:
    static void Bind(TypeBuilder<Mission9AI>& t);

    /// The script of the running level 9.
    static inline Ref<Mission9AI> instance;

    std::vector<Ref<Transform>> quads;             ///< road pieces to paint
    std::vector<Ref<Transform>> lighPolesinTruck;  ///< poles lying on the crane truck, in placing order
    std::vector<Ref<Transform>> lightPolesOnRoad;  ///< their poses beside the road, same order
    MaterialPtr asphaltMaterial;                   ///< the unpainted look given to every piece at the start
    Ref<GameObject> crane;                         ///< the crane truck: rigid body and vehicle controller
    Ref<Animator> craneAnimator;                   ///< bools "PlaceLeft" and "PlaceRight" swing its arm
    Ref<Transform> hookTransform;                  ///< the hook a pole hangs from
    Ref<Transform> groundPoleParent;               ///< parent of the placed poles
    Vector3 zero;                                  ///< a pole's local position on the hook

    void Created() override;
    void Started() override;

    /// One road piece painted.
    void Mission9Done();
    /// The light-pole sequence: two poles set, then the objective finished.
    void PlaceAnimation();
    /// Hangs the next pole on the hook and swings the arm to the left; the pole flies at 1 s.
    void PlaceLeft();
    /// Same to the right.
    void PlaceRight();
    /// Sends `poleFromTruck` to the pose of `poleOnRoad` over 1 s and moves on to the next pole.
    void MovePole(Transform* poleFromTruck, Transform* poleOnRoad);
    /// Holds the crane truck still and takes its driving away.
    void FreezVehicle();
    /// Releases the crane truck, gives its driving back and finishes the current objective.
    void UnFreezeVehicle();

private:
    /// PlaceLeft and PlaceRight, swinging with the animator bool `side`.
    void Place(const std::string& side);
    /// True when pole `k` exists on the truck and on the road; logs the gap otherwise.
    bool HasPole(int k, const std::string& step);

    int total = 0;        ///< pieces counted: the active "ARoad" objects at the start, minus one
    int current = 0;      ///< pieces reported so far
    int currentPole = 0;  ///< index of the next pole
};

}  // namespace bm
