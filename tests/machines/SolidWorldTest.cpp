// The game scene's world is solid where it looks solid: the truck driven flat out at a piece of
// scenery stops in front of it, and drives on through what is only drawn (a bush). Played through
// the real game scene, the truck put in front of each in turn.
#include <string>

#include "app/RunnerFixture.h"

namespace bm::test {
namespace {

class SolidWorldTest : public RunnerFixture {};

TEST_F(SolidWorldTest, TheTruckStopsAtSolidSceneryAndDrivesThroughBushes) {
    struct Case {
        const char* what;
        float x, z, yaw;    // where the truck starts, facing +z (yaw 0) or +x (yaw 90)
        float stopsBefore;  // the truck's centre stays short of this, along its way; 0: drives through
        float passes;       // ... or gets past this
    };
    const Case cases[] = {
        {"a tree", 9, -15, 0, -5, 0},
        {"a light pole", 4.6f, 0, 0, 10, 0},
        {"a rock", -7.5f, -8, 0, 2, 0},
        {"the building", 8, 60, 90, 15, 0},
        {"the zoo gate's pillar", 2.4f, 72, 0, 82, 0},
        {"the kerb round the ground", 30, 100, 0, 120, 0},
        {"a bush", -9.6f, -8, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dumpFile = (dir_ / "dump.json").string();
        const std::string at = std::to_string(c.x) + " 0.1 " + std::to_string(c.z);
        RunResult r =
            RunScenario("scene Game\nstore-int level 5\nat 2 set Truck position " + at + "\nat 2 set Truck euler 0 " +
                            std::to_string(c.yaw) + " 0\nat 2.1 axis Vertical 1\nrun 9\n",
                        "--dump '" + dumpFile + "'");
        ASSERT_EQ(r.status, 0) << r.output;
        const nlohmann::json dump = ReadJson(dumpFile);
        float along = 0;
        for (const auto& o : dump["objects"])
            if (o["path"] == "Truck") along = o["position"][c.yaw == 0 ? 2 : 0].get<float>();
        if (c.passes != 0)
            EXPECT_GT(along, c.passes);
        else
            EXPECT_LT(along, c.stopsBefore);
    }
}

}  // namespace
}  // namespace bm::test
