#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace bm {

/// The crane's hook: picks the current load when a collider with the configured tag enters its
/// trigger, carries it at the hook on every fixed step, and makes the next load ready when the
/// cage construction asks (completing the level after the last load). There is one hook per
/// scene, so its two flags belong to the class.
class HookPick : public Component {
public:
    static void Bind(TypeBuilder<HookPick>& t);

    /// True while nothing is carried; true again when a scene starts.
    static inline bool once = true;
    /// True from a pick until the next load is made ready; false when a scene starts.
    static inline bool picked = false;
    /// The hook of the running scene, registered when it wakes.
    static inline Ref<HookPick> instance;

    std::string tagsToBePicked;                ///< the tag a load must bear to be picked
    std::vector<Ref<GameObject>> objectsAnim;  ///< switched on at a pick, matched to the load by name
    std::vector<Ref<GameObject>> pickAbles;    ///< the loads in the order they are lifted

    void Created() override;
    void Started() override;
    void FixedStep() override;
    void TriggerEntered(Collider& other) override;

    /// Switches on the first object of objectsAnim named `naam`; nothing when none is.
    void ObjectToActive(const std::string& naam);
    /// Ends the carry and makes the next load ready (its box collider and its indicator, the
    /// first child, on), or completes the level after the last load.
    void ActiveNextPickAble();

    /// The load being carried, or nullptr.
    GameObject* Carried() const { return temp.Get(); }
    /// Index into pickAbles of the current load.
    int Current() const { return count; }

private:
    int count = 0;         ///< index into pickAbles of the current load
    Ref<GameObject> temp;  ///< the load being carried
};

}  // namespace bm
