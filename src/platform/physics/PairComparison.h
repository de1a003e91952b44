#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace bm {

struct ColliderSlot;

/// Two registered colliders whose shapes overlap (a trigger pair) or touch (a contact pair), named
/// by their registration serials. The key holds the lower serial in its high half, so pairs sort in
/// the order their colliders were enabled and (x, y) is the same pair as (y, x).
struct ColliderPair {
    uint64_t key = 0;
    ColliderSlot* a = nullptr;  ///< the side with the lower serial
    ColliderSlot* b = nullptr;  ///< the side with the higher serial

    uint32_t serialA() const { return uint32_t(key >> 32); }
    uint32_t serialB() const { return uint32_t(key); }
    bool operator<(const ColliderPair& o) const { return key < o.key; }

    /// The pair of `x` (registered as `serialX`) and `y` (as `serialY`), whichever is named first.
    static ColliderPair Of(ColliderSlot* x, uint32_t serialX, ColliderSlot* y, uint32_t serialY) {
        if (serialX > serialY) {
            std::swap(x, y);
            std::swap(serialX, serialY);
        }
        return {(uint64_t(serialX) << 32) | serialY, x, y};
    }
};

/// One notification due for a pair after a step.
struct PairEvent {
    /// The hook it is delivered as.
    enum class Kind { TriggerEntered, TriggerStayed, TriggerExited, ContactBegan, ContactStayed, ContactEnded };
    Kind kind;
    ColliderPair pair;
    size_t index;  ///< the pair's position among this step's pairs (its contact points); 0 once ended
};

/// Compares last step's pairs with this step's and says which began, stayed and ended. Knows
/// nothing of Bullet or of components: whether a side is still there is asked of the caller.
class PairComparison {
public:
    /// What the pairs compared are: trigger overlaps (entered, stayed, exited) or touching solid
    /// pairs (contact began, stayed, ended).
    enum class Pairs { Triggers, Contacts };

    /// Appends to `events`, in key order, one event per pair of `before` or `now` (both sorted by
    /// key): a pair only in `now` begins, one in both stays, one only in `before` ends, but only
    /// while `stillThere(pair)` says both colliders are; a pair whose collider left or is being
    /// destroyed ends without a notification.
    static void Compare(const std::vector<ColliderPair>& before, const std::vector<ColliderPair>& now, Pairs pairs,
                        const std::function<bool(const ColliderPair&)>& stillThere, std::vector<PairEvent>& events);
};

}  // namespace bm
