/*
 * Checks how two lists of collider pairs, the previous step's and the current one's, turn into
 * began, stayed and ended events. Cases are written as plain serial numbers; the helpers build
 * real pairs from them, run the comparison and turn the resulting events into short strings, so a
 * whole event sequence can be matched in order. No physics world or scene is involved, which
 * leaves the outcome to the two lists, the pair kind and the set of removed serials.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/physics/PairComparison.h"

namespace bm {
namespace {

using Pairs = PairComparison::Pairs;
using Serials = std::vector<std::pair<uint32_t, uint32_t>>;

// Stand-ins for the colliders' slots, one per serial: the comparison never looks inside them.
char slots[16];
// The serial indexes the 16-byte array, so cases must keep serials below 16. Each serial gets its
// own address, used as an identity and not to be dereferenced.
ColliderSlot* SlotOf(uint32_t serial) { return reinterpret_cast<ColliderSlot*>(&slots[serial]); }

// Sorting lets a case list its pairs in any order. The index in an expected string is therefore a
// position in the sorted list, not in the case as written.
std::vector<ColliderPair> PairsOf(const Serials& serials) {
    std::vector<ColliderPair> out;
    for (auto [x, y] : serials) out.push_back(ColliderPair::Of(SlotOf(x), x, SlotOf(y), y));
    std::sort(out.begin(), out.end());
    return out;
}

// There is no default label, so a compiler's switch warning can point out a kind added later; the
// final return covers values outside the enum.
std::string NameOf(PairEvent::Kind k) {
    switch (k) {
        case PairEvent::Kind::TriggerEntered:
            return "TriggerEntered";
        case PairEvent::Kind::TriggerStayed:
            return "TriggerStayed";
        case PairEvent::Kind::TriggerExited:
            return "TriggerExited";
        case PairEvent::Kind::ContactBegan:
            return "ContactBegan";
        case PairEvent::Kind::ContactStayed:
            return "ContactStayed";
        case PairEvent::Kind::ContactEnded:
            return "ContactEnded";
    }
    return "?";
}

// "<hook> <serial a>-<serial b>", with "@<index>" for pairs of this step.
std::vector<std::string> Compare(const Serials& before, const Serials& now, Pairs kind,
                                 const std::set<uint32_t>& gone = {}) {
    std::vector<PairEvent> events;
    // One removed serial on either side is enough to fail a pair: with 2 gone, 1-2 is rejected
    // while 3-4 still passes.
    auto stillThere = [&](const ColliderPair& p) { return !gone.count(p.serialA()) && !gone.count(p.serialB()); };
    PairComparison::Compare(PairsOf(before), PairsOf(now), kind, stillThere, events);
    std::vector<std::string> out;
    for (const PairEvent& e : events) {
        std::string s =
            NameOf(e.kind) + " " + std::to_string(e.pair.serialA()) + "-" + std::to_string(e.pair.serialB());
        // An ended pair is absent from the current list, so there is no index to print for it.
        bool ended = e.kind == PairEvent::Kind::TriggerExited || e.kind == PairEvent::Kind::ContactEnded;
        if (!ended) s += " @" + std::to_string(e.index);
        out.push_back(s);
    }
    return out;
}

TEST(PairComparisonTest, PairsBeginStayAndEndInKeyOrderWithTheHooksOfTheirKind) {
    struct Case {
        const char* what;
        Serials before, now;
        Pairs kind;
        std::set<uint32_t> gone;
        std::vector<std::string> expected;
    };
    // In the interleaving case, 1-4 is new, 1-5 is missing, 2-3 is in both lists and 3-4 is new,
    // so the events come out in that order instead of grouped by kind. The exit takes no index,
    // which is why the stay after it is @1.
    const std::vector<Case> cases = {
        {"nothing before or now", {}, {}, Pairs::Triggers, {}, {}},
        {"a new trigger pair enters", {}, {{1, 2}}, Pairs::Triggers, {}, {"TriggerEntered 1-2 @0"}},
        {"a kept trigger pair stays", {{1, 2}}, {{1, 2}}, Pairs::Triggers, {}, {"TriggerStayed 1-2 @0"}},
        {"a missing trigger pair exits", {{1, 2}}, {}, Pairs::Triggers, {}, {"TriggerExited 1-2"}},
        {"contact pairs begin, stay and end",
         {{1, 2}, {1, 3}},
         {{1, 3}, {2, 3}},
         Pairs::Contacts,
         {},
         {"ContactEnded 1-2", "ContactStayed 1-3 @0", "ContactBegan 2-3 @1"}},
        {"the same pairs as triggers",
         {{1, 2}, {1, 3}},
         {{1, 3}, {2, 3}},
         Pairs::Triggers,
         {},
         {"TriggerExited 1-2", "TriggerStayed 1-3 @0", "TriggerEntered 2-3 @1"}},
        // The lower serial orders first: (1, 5) comes before (2, 3).
        {"events interleave in key order",
         {{1, 5}, {2, 3}},
         {{1, 4}, {2, 3}, {3, 4}},
         Pairs::Triggers,
         {},
         {"TriggerEntered 1-4 @0", "TriggerExited 1-5", "TriggerStayed 2-3 @1", "TriggerEntered 3-4 @2"}},
        {"a pair whose collider went ends silently", {{1, 2}, {3, 4}}, {}, Pairs::Triggers, {2}, {"TriggerExited 3-4"}},
        {"a contact whose collider went ends silently",
         {{1, 2}, {2, 3}},
         {{1, 2}},
         Pairs::Contacts,
         {3},
         {"ContactStayed 1-2 @0"}},
        {"a pair named the other way round is the same pair",
         {{2, 1}},
         {{1, 2}},
         Pairs::Triggers,
         {},
         {"TriggerStayed 1-2 @0"}},
    };
    for (const Case& c : cases)
        EXPECT_THAT(Compare(c.before, c.now, c.kind, c.gone), ::testing::ElementsAreArray(c.expected)) << c.what;
}

// The slots are checked along with the serials because each slot has to travel with its own serial
// when the two sides are swapped.
TEST(PairComparisonTest, APairPutsTheLowerSerialFirstWhicheverSideIsNamedFirst) {
    for (auto [x, y] : Serials{{3, 7}, {7, 3}}) {
        ColliderPair p = ColliderPair::Of(SlotOf(x), x, SlotOf(y), y);
        EXPECT_EQ(p.serialA(), 3u);
        EXPECT_EQ(p.serialB(), 7u);
        EXPECT_EQ(p.a, SlotOf(3));
        EXPECT_EQ(p.b, SlotOf(7));
    }
}

}  // namespace
}  // namespace bm
