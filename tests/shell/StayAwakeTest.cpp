// StayAwake: the first object survives scene changes, later copies destroy themselves, and the
// screen is kept awake either way.
#include "../support/HeadlessTest.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "shell/StayAwake.h"

namespace bm::test {
namespace {

constexpr const char* kMenu = R"({"scene": "Menu", "objects": [
    {"name": "KeepAwake", "components": [{"type": "StayAwake"}]},
    {"name": "Panel"}]})";

class StayAwakeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        StayAwake::created = false;
        Device::SetScreenAwake(false);
    }
    int Count(const std::string& name) {
        int n = 0;
        World::Get().ForEachObject([&](GameObject* go) { n += go->name == name; });
        return n;
    }
};

TEST_F(StayAwakeTest, FirstObjectSurvivesAndReopeningTheSceneDestroysTheCopy) {
    LoadScene(kMenu);
    GameObject* first = Find("KeepAwake");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->scene(), &World::Get().Persistent());
    EXPECT_TRUE(StayAwake::created);
    EXPECT_TRUE(Device::ScreenAwake());

    Device::SetScreenAwake(false);
    LoadScene(kMenu);  // the menu opened a second time
    Step();
    EXPECT_EQ(Count("KeepAwake"), 1);
    EXPECT_EQ(World::Get().Persistent().Find("KeepAwake"), first) << "the first one stays";
    EXPECT_TRUE(Device::ScreenAwake()) << "the copy keeps the screen awake too before it goes";
}

}  // namespace
}  // namespace bm::test
