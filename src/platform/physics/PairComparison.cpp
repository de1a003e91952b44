/*
 * Merges two key-sorted pair lists in one pass, comparing the front keys to tell whether a pair
 * ended, began or stayed.
 */
#include "platform/physics/PairComparison.h"

namespace bm {

void PairComparison::Compare(const std::vector<ColliderPair>& before, const std::vector<ColliderPair>& now, Pairs pairs,
                             const std::function<bool(const ColliderPair&)>& stillThere,
                             std::vector<PairEvent>& events) {
    using Kind = PairEvent::Kind;
    const bool triggers = pairs == Pairs::Triggers;
    const Kind began = triggers ? Kind::TriggerEntered : Kind::ContactBegan;
    const Kind stayed = triggers ? Kind::TriggerStayed : Kind::ContactStayed;
    const Kind ended = triggers ? Kind::TriggerExited : Kind::ContactEnded;
    size_t i = 0, j = 0;
    // Keys {3, 5} before and {5, 8} now give: 3 ended, 5 stayed at index 0, 8 began at index 1.
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i].key < now[j].key)) {
            const ColliderPair& p = before[i++];
            if (stillThere(p)) events.push_back({ended, p, 0});
        } else if (i == before.size() || now[j].key < before[i].key) {
            events.push_back({began, now[j], j});
            ++j;
        } else {
            // Takes the entry from now, since j is where this step's contact points are stored.
            events.push_back({stayed, now[j], j});
            ++j;
            ++i;
        }
    }
}

}  // namespace bm
