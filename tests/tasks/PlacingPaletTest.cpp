// Pallet and fence placing: a touched site is consumed and built from three copies flying to its
// markers, and the section is reported to the counter of the level read when the scene started.
#include "../missions/FenceSceneFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "tasks/PlacingPalet.h"

namespace bm::test {
namespace {

class PlacingPaletTest : public FenceSceneFixture {
protected:
    // Reads the count from the level 1 counter even in tests that start on another level, where it
    // is expected to stay at 0.
    int Counted() { return State(Mission1AI::instance.Get(), "current").get<int>(); }
    static bool Near(const Vector3& a, const Vector3& b) { return (a - b).Magnitude() < 1e-3f; }
};

TEST_F(PlacingPaletTest, ATouchedSiteIsConsumedAndItsPartsLandOnTheMarkers) {
    Load(1, {Site("A", 0), Site("B", 10)});
    GameObject* site = Find("Sites/A");
    MoveLoadTo(0.3f);
    EXPECT_EQ(site->tag, "Untagged");
    EXPECT_EQ(site->Find<BoxCollider>(), nullptr);
    EXPECT_FALSE(site->Find<MeshRenderer>()->enabled());
    ASSERT_EQ(site->transform()->ChildCount(), 6u) << "three markers, then three copies";
    // The section is counted as soon as the site is touched, while the parts are still flying. One
    // of two sites makes 50.0%.
    EXPECT_EQ(Counted(), 1);
    EXPECT_EQ(Progress(), "50.0%");
    EXPECT_EQ(Find("Sites/B")->tag, "Fence") << "the other site is untouched";

    // The copies need this time to reach their markers, and comparing places any earlier would
    // fail.
    RunFor(1.1);
    for (int k = 0; k < 3; ++k) {
        Transform* marker = site->transform()->Child(k);
        // Children 0 to 2 are the markers and 3 to 5 the copies, so copy k must match marker k in
        // place, rotation and scale.
        Transform* part = site->transform()->Child(3 + k);
        EXPECT_EQ(part->gameObject()->name, "Part(Clone)");
        EXPECT_TRUE(Near(part->position(), marker->position())) << k;
        EXPECT_TRUE(Near(part->euler(), marker->euler())) << k;
        EXPECT_TRUE(Near(part->localScale(), marker->localScale())) << k;
    }
    // The parts belong to the site: moving it moves the built fence.
    site->transform()->SetPosition({0, 5, 0});
    EXPECT_TRUE(Near(site->transform()->Child(3)->position(), site->transform()->Child(0)->position()));

    MoveLoadTo(-2);  // leaving and coming back: a consumed site counts no more
    MoveLoadTo(0);
    EXPECT_EQ(Counted(), 1);
}

TEST_F(PlacingPaletTest, TwoSitesTouchedInOneStepAreBothBuiltAndBothCounted) {
    Load(1, {Site("A", 0), Site("B", 0.8f), Site("C", 20)});
    // The load stops midway between the sites at 0 and 0.8, 0.4 from each, and so touches both at
    // once. C at 20 is far out of reach and shows that only touched sites count.
    MoveLoadTo(0.4f);
    for (const char* path : {"Sites/A", "Sites/B"}) {
        EXPECT_EQ(Find(path)->tag, "Untagged") << path;
        EXPECT_EQ(Find(path)->transform()->ChildCount(), 6u) << path;
    }
    EXPECT_EQ(Counted(), 2);
}

TEST_F(PlacingPaletTest, TheLevelReadAtTheStartDecidesTheReport) {
    struct Case {
        int atStart, later, counted;
    };
    // The stored level is changed after loading. Starting on 1 and changing to 3 still counts,
    // while starting on 3 and changing to 1 does not, so the value read at the start is the one
    // used. The third row shows a level other than 1 without any change.
    for (const Case& c : {Case{1, 3, 1}, Case{3, 1, 0}, Case{2, 2, 0}}) {
        SCOPED_TRACE(c.atStart);
        Load(c.atStart, {Site("A", 0), Site("B", 10)});
        Preferences::Instance().SetLevel(c.later);
        MoveLoadTo(0);
        EXPECT_EQ(Find("Sites/A")->transform()->ChildCount(), 6u) << "built on every level";
        EXPECT_EQ(Counted(), c.counted);
    }
}

TEST_F(PlacingPaletTest, ASiteWithoutThreeMarkersIsSaidAndSkippedAndOtherTagsAreIgnored) {
    // An ordinary site with its markers, changed in nothing but its tag, so the tag alone must be
    // the reason it is left as it was.
    Json plain = Site("Plain", 10);
    plain["tag"] = "Untagged";
    Load(1, {Site("Short", 0, 2), plain, Site("C", 30)});
    MoveLoadTo(0);
    EXPECT_EQ(Find("Sites/Short")->transform()->ChildCount(), 2u) << "no copies";
    EXPECT_GE(LogIndex("Sites/Short has 2 markers"), 0);
    EXPECT_EQ(Counted(), 1) << "the section still counts, so the level goes on";
    MoveLoadTo(10);
    EXPECT_EQ(Find("Sites/Plain")->transform()->ChildCount(), 3u);
    EXPECT_NE(Find("Sites/Plain")->Find<BoxCollider>(), nullptr);
    // Still the 1 from the Short site: touching Plain added neither copies nor a section.
    EXPECT_EQ(Counted(), 1);
}

}  // namespace
}  // namespace bm::test
