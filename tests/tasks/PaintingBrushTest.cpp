// The painting brush: the forward ray from its tip paints each tile once, the bar starts one step
// up and the level completes at 99 %.
#include "../shell/LevelSceneFixture.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"
#include "tasks/PaintingBrush.h"

namespace bm::test {
namespace {

class PaintingBrushTest : public LevelSceneFixture {
protected:
    // The level HUD scene plus `tiles` tiles in a row along x (tile i at x = 2i, 3 m ahead in z) and
    // a brush whose tip starts off to the side, pointing at none of them.
    void Load(int tiles, bool withTip = true) {
        // The shared HUD scene supplies the level and its Managers object. The tiles, the work bar
        // and the brush are added to it before it is loaded.
        Json scene = Json::parse(ReadText("tests/shell/fixtures/hud.scene.json"));
        Json row = Json::array();
        for (int i = 0; i < tiles; ++i)
            row.push_back({{"name", "T" + std::to_string(i)},
                           {"tag", "Floor"},
                           {"position", {2 * i, 0.05, 3}},
                           {"scale", {1, 0.1, 1}},
                           {"components",
                            {{{"type", "MeshRenderer"}, {"shape", "box"}, {"materials", {{{"color", {1, 1, 1, 1}}}}}},
                             {{"type", "BoxCollider"}}}}});
        scene["objects"].push_back({{"name", "Tiles"}, {"children", row}});
        scene["objects"].push_back({{"name", "Work"},
                                    {"components", {{{"type", "Canvas"}}}},
                                    {"children",
                                     {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}},
                                      {{"name", "Fill"}, {"components", {{{"type", "Image"}}}}},
                                      {{"name", "Hand"}},
                                      {{"name", "Pad"}}}}});
        Json brush = {{"name", "Brush"},
                      {"position", {-10, 0.05, 0}},
                      {"components",
                       {{{"type", "PaintingBrush"},
                         {"workPercentValue", {{"ref", "Work/Text"}, {"component", "Text"}}},
                         {"workPercentFillImg", {{"ref", "Work/Fill"}, {"component", "Image"}}},
                         {"parentObject", {{"ref", "Tiles"}, {"component", "Transform"}}},
                         {"camTrackPad", "Work/Pad"},
                         {"pointerHand", "Work/Hand"}}}}};
        // Without this child the brush has no tip to cast its ray from, the case that the last
        // test loads.
        if (withTip) brush["children"] = {{{"name", "Tip"}}};
        scene["objects"].push_back(brush);
        Preferences::Instance().SetLevel(2);  // a level without a progress bar of its own
        LoadScene(scene.dump());
        Step(2);
        // The local Json of the same name hides the member, so the member has to be named through
        // this. It is fetched again on every Load, since the component belongs to the scene just
        // loaded.
        this->brush = Get<PaintingBrush>("Brush");
    }
    // Puts the brush level with the tile and 3 m in front of it, facing along z: tile 4 is met
    // from x = 8. The brush jumps there, so tiles between the old place and the new one are not
    // painted.
    void PointAt(int tile) {
        Find("Brush")->transform()->SetPosition(Vector3(2.0f * tile, 0.05f, 0));
        Step(3);  // at least one physics step
    }
    std::string Shown() { return Get<Text>("Work/Text")->text; }
    bool Completed() { return State(Get<GameManager>("Managers"), "isCompleted").get<bool>(); }
    // A painted tile is known by its tag turning from Floor to Untagged, and each match adds one
    // to the count.
    int Painted() {
        int n = 0;
        for (auto& t : Find("Tiles")->children()) n += t->HasTag("Untagged");
        return n;
    }
    PaintingBrush* brush = nullptr;
};

TEST_F(PaintingBrushTest, TheBarStartsOneStepUpAndTheLevelCompletesAtNinetyNinePercent) {
    // With 10 tiles a step is 10 %: the bar starts at 10 %, stands at 90 % after 8 tiles and
    // completes with the 9th. With 100 tiles a step is 1 %: after 97 tiles it shows 98 %, and the
    // 98th brings the 99 % that completes the level. In both rows some tiles are still unpainted
    // at the end.
    struct Case {
        int tiles;
        const char* atStart;
        int completesAt;
        const char* beforeLast;
        const char* atEnd;
    } cases[] = {{10, "10.0%", 9, "90.0%", "100.0%"}, {100, "1.0%", 98, "98.0%", "99.0%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tiles) + " tiles");
        Load(c.tiles);
        EXPECT_EQ(Shown(), c.atStart);
        // The bar starts at 1 % with 100 tiles, so the hand still shows, and at 10 % with 10
        // tiles, so the hand is already gone.
        EXPECT_TRUE(Find("Work/Hand")->active() == (c.tiles > 50)) << "the hand goes once past 2 %";
        EXPECT_FALSE(Find("Work/Pad")->active());
        // Stops one tile short, so that the checks below see the last state in which the level is
        // not yet complete.
        for (int i = 0; i < c.completesAt - 1; ++i) PointAt(i);
        EXPECT_EQ(Painted(), c.completesAt - 1);
        EXPECT_EQ(Shown(), c.beforeLast);
        EXPECT_FALSE(Completed());
        PointAt(c.completesAt - 1);
        EXPECT_EQ(Shown(), c.atEnd);
        EXPECT_TRUE(Completed());
        EXPECT_FALSE(Find("Work/Hand")->active());
    }
}

TEST_F(PaintingBrushTest, OneTileCompletesAtOnce) {
    Load(1);
    // The one step the bar starts with is already the whole of a single tile, so the level
    // completes before anything is painted.
    EXPECT_EQ(Shown(), "100.0%");
    EXPECT_TRUE(Completed());
}

TEST_F(PaintingBrushTest, ATileIsPaintedOnceItsColliderOffAndItsColourTweened) {
    Load(10);
    PointAt(4);
    GameObject* tile = Find("Tiles/T4");
    EXPECT_EQ(tile->tag, "Untagged");
    EXPECT_FALSE(tile->Find<BoxCollider>()->enabled());
    // The brush's state names the tile it painted last by its path.
    EXPECT_EQ(State(brush, "temp"), "Tiles/T4");
    PointAt(4);
    PointAt(4);
    // The starting step of 10 % plus one painted tile makes 20 %, however often the brush returns
    // to that tile.
    EXPECT_EQ(Shown(), "20.0%") << "passing it again does not advance the bar";
    RunFor(1.1);  // the colour takes 0.5 s, the bar 1 s
    Color c = tile->Find<MeshRenderer>()->material()->color;
    EXPECT_NEAR(c.r, 0.7686f, 1e-3f);
    EXPECT_NEAR(c.g, 0.6078f, 1e-3f);
    EXPECT_NEAR(c.b, 0.4705f, 1e-3f);
    // The fill is a share from 0 to 1 and is read after its tween of 1 s, when it agrees with the
    // 20.0% in the text.
    EXPECT_FLOAT_EQ(Get<Image>("Work/Fill")->fill, 0.2f);
    EXPECT_EQ(Find("Tiles/T3")->tag, "Floor") << "a tile beside it is left alone";
}

TEST_F(PaintingBrushTest, LettingGoSendsTheBrushBackAndItPaintsWhatItCrosses) {
    Load(10);
    PointAt(4);
    brush->PointerPressed({});
    brush->PointerReleased({});
    EXPECT_GE(LogIndex("Brush Down"), 0);
    EXPECT_GE(LogIndex("Brush Up"), 0);
    // The way back has to be run through in time rather than jumped, because the tiles are painted
    // by physics steps while the brush passes them.
    RunFor(1.05);
    EXPECT_NEAR(Find("Brush")->transform()->position().x, -10, 1e-4f);
    // From x = 8 to x = -10 the tip passes x = 6, 4, 2 and 0. T5 to T9 lie on the other side and
    // keep their tag.
    EXPECT_EQ(Painted(), 5) << "T4 and the tiles crossed on the way back, T3 to T0";
}

TEST_F(PaintingBrushTest, ABrushWithoutATipOrTilesIsToldAndTheLevelGoesOn) {
    Load(3, false);
    EXPECT_GE(LogIndex("PaintingBrush on Brush: the brush has no tip"), 0);
    PointAt(0);
    // The brush stands in front of a tile here, so only the absent tip keeps it unpainted.
    EXPECT_EQ(Painted(), 0);
    Load(0);
    EXPECT_GE(LogIndex("PaintingBrush on Brush: parentObject Tiles has no tiles"), 0);
    // With no tiles there is no share to work out: the bar stays at zero instead of starting one
    // step up, and the level is not taken as complete.
    EXPECT_EQ(Shown(), "0.0%");
    EXPECT_FALSE(Completed());
}

}  // namespace
}  // namespace bm::test
