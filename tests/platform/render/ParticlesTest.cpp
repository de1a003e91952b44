// Particle bursts: count, flight under gravity and lifetime, the same headless as in a window.
#include <gtest/gtest.h>

#include "../../support/HeadlessTest.h"
#include "platform/core/Reflect.h"
#include "platform/render/Particles.h"

namespace bm::test {
namespace {

class ParticlesTest : public HeadlessTest {
protected:
    // fields follows the type's value directly, so it has to start with a comma. The object stands
    // at y = 2, the height the tests compare pieces with.
    Particles* Load(const std::string& fields) {
        LoadScene(R"({ "scene": "P", "objects": [ { "name": "Spill", "position": [0, 2, 0], "components": [
                       { "type": "Particles")" +
                  fields + " } ] } ] }");
        return Find("Spill")->Find<Particles>();
    }
};

TEST_F(ParticlesTest, ABurstThrowsItsPiecesUpwardsAndGravityBringsThemDown) {
    Particles* p = Load(R"(, "burstCount": 30, "lifetime": 2, "speed": 4, "spread": 0.3)");
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    // No step has run since Play, so the pieces exist as soon as it returns.
    ASSERT_EQ(p->pieces().size(), 30u);
    Step(6);
    for (auto& piece : p->pieces()) EXPECT_GT(piece.position.y, 2.0f) << "thrown along the object's up axis";
    RunFor(1.5);
    // Starts far above any real height, so an empty list of pieces would fail the check below
    // instead of passing it.
    float lowest = 1e9f;
    for (auto& piece : p->pieces()) lowest = std::min(lowest, piece.position.y);
    EXPECT_LT(lowest, 2.0f) << "falling again";
    EXPECT_EQ(TypeRegistry::Of(p)->FindField("aliveCount")->write(p), 30);
    // Six steps and 1.5 s were still within the lifetime of 2 s; another 0.6 s makes more than 2.1
    // s and ends every piece.
    RunFor(0.6);
    EXPECT_FALSE(p->isPlaying()) << "every piece lives `lifetime` seconds";
    EXPECT_EQ(TypeRegistry::Of(p)->FindField("aliveCount")->write(p), 0);
}

TEST_F(ParticlesTest, PiecesShrinkAwayOverTheirLife) {
    Particles* p = Load(R"(, "size": 0.2, "lifetime": 1)");
    EXPECT_FLOAT_EQ(p->SizeAt(0), 0.2f);
    // The size falls in a straight line: halfway through the life, 0.2 * (1 - 0.5) = 0.1.
    EXPECT_FLOAT_EQ(p->SizeAt(0.5f), 0.1f);
    EXPECT_FLOAT_EQ(p->SizeAt(1.0f), 0.0f);
}

TEST_F(ParticlesTest, BurstsAddUpAndSwitchingOffClearsThem) {
    Particles* p = Load(R"(, "burstCount": 5, "playOnStart": true)");
    // The burst from playOnStart is looked for only after a first step.
    Step();
    EXPECT_EQ(p->pieces().size(), 5u) << "played once when the scene started";
    // A second burst joins the pieces still in flight, 5 + 5 = 10, and does not replace them.
    p->Play();
    EXPECT_EQ(p->pieces().size(), 10u);
    Find("Spill")->SetActive(false);
    // Switched on again before the check, so it shows the pieces are really gone and not just
    // hidden while the object was off.
    Find("Spill")->SetActive(true);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticlesTest, PlayCanBeCalledFromAnEventList) {
    Particles* p = Load(R"(, "burstCount": 3)");
    const OpInfo* play = TypeRegistry::Of(p)->FindOp("Play");
    ASSERT_NE(play, nullptr);
    // Running an operation needs a context that can resolve object paths. Play is given no
    // arguments here, so a resolver that finds nothing is enough.
    struct NoRefs : LoadContext {
        GameObject* ResolvePath(std::string_view) override { return nullptr; }
    } ctx;
    ASSERT_TRUE(play->run(p, {}, ctx)) << ctx.error;
    EXPECT_EQ(p->pieces().size(), 3u);
}

}  // namespace
}  // namespace bm::test
