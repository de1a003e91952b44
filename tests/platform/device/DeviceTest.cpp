// Device services: which addresses reach the system opener, what headless runs record, the busy
// indicator among the surviving objects.
#include "../../support/HeadlessTest.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

namespace bm::test {
namespace {

// Fixture for the tests that need the headless world. The pure address checks use plain TEST under
// another suite name, because googletest does not allow TEST and TEST_F to share one.
class DeviceTest : public HeadlessTest {
protected:
    void SetUp() override { HeadlessTest::SetUp(); }
};

TEST(DeviceUrlTest, OnlyWebAndStoreAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    const Case cases[] = {
        {"https://ads.example.invalid/privacy-policy.html", true},
        {"http://example.invalid", true},
        {"HTTPS://Example.invalid/a?b=c", true},
        {"market://details?id=com.korvoworks.brindlemoor", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"https://", false},               // no host
        {"https:example.invalid", false},  // no authority
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.invalid", false},
        {"mailto:someone@example.invalid", false},
        {"market:", false},
        {"privacy-policy.html", false},  // a page without a host
        {"", false},
        {"-https://example.invalid", false},
        {"https://example.invalid/\nrm -rf", false},  // control characters
        {"https://example.invalid/ ; ls", true},      // one argument, never a shell: harmless
    };
    for (const Case& c : cases) EXPECT_EQ(Device::IsOpenableURL(c.url), c.openable) << c.url;
}

// Three calls, two accepted: the refused one leaves a log line and no record, so the store address
// sits at index 1.
TEST_F(DeviceTest, HeadlessOpenRecordsAcceptedAddressesInOrderAndRefusesOthers) {
    EXPECT_TRUE(Device::OpenAddress("https://ads.example.invalid/privacy-policy.html"));
    EXPECT_FALSE(Device::OpenAddress("file:///etc/passwd"));
    EXPECT_TRUE(Device::OpenAddress("market://details?id=x"));

    auto opened = ServiceLog::All()["opened"];
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["url"], "https://ads.example.invalid/privacy-policy.html");
    EXPECT_EQ(opened[1]["url"], "market://details?id=x");
    EXPECT_TRUE(Log::Contains("refused to open \"file:///etc/passwd\""));
}

TEST_F(DeviceTest, QuitEndsTheRunAfterTheFrame) {
    Device::Quit();
    // No Step is run here, so the request has to be raised by Quit itself.
    EXPECT_TRUE(FrameLoop::Get().QuitRequested());
}

// Both values are set and read back, so a state fixed at either one would fail.
TEST_F(DeviceTest, ScreenAwakeStateIsKeptHeadless) {
    Device::SetScreenAwake(true);
    EXPECT_TRUE(Device::ScreenAwake());
    Device::SetScreenAwake(false);
    EXPECT_FALSE(Device::ScreenAwake());
}

TEST_F(DeviceTest, BusyIndicatorIsOneSurvivingOverlayThatSpinsWhilePaused) {
    LoadScene(R"({"scene": "A", "objects": [{"name": "Thing"}]})");
    EXPECT_FALSE(Device::BusyIndicatorShown());
    Device::ShowBusyIndicator();
    Device::ShowBusyIndicator();  // a second call reuses the same indicator
    EXPECT_TRUE(Device::BusyIndicatorShown());

    int found = 0;
    // The comparison adds 1 for each object with the indicator's name, which turns the walk into a
    // count.
    World::Get().ForEachObject([&](GameObject* go) { found += go->name == Device::kBusyIndicatorName; });
    EXPECT_EQ(found, 1);
    GameObject* root = World::Get().Persistent().Find(Device::kBusyIndicatorName);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->Find<Canvas>(), nullptr);
    GameObject* spinner = root->FindChild("Spinner");
    ASSERT_NE(spinner, nullptr);
    std::vector<Image*> images;
    spinner->FindAllInTree(images, true);
    // Without this check the loop below would pass with no image to look at.
    ASSERT_FALSE(images.empty());
    for (Image* image : images) EXPECT_FALSE(image->raycastTarget) << "the indicator must not swallow presses";

    // It survives a scene change and keeps turning while the game is paused.
    LoadScene(R"({"scene": "B", "objects": []})");
    // With the scale at 0, scaled time stands still, so the turning has to come from another
    // clock. The spinner pointer is still usable after the load because its root lives in the
    // persistent scene.
    Time::timeScale = 0;
    float before = spinner->transform()->localEuler().z;
    Step(10);
    EXPECT_NE(spinner->transform()->localEuler().z, before);
    EXPECT_TRUE(Device::BusyIndicatorShown());

    Device::HideBusyIndicator();
    EXPECT_FALSE(Device::BusyIndicatorShown());
    // The root is still read after hiding, so hiding switches the object off and does not free it
    // on the spot.
    EXPECT_FALSE(root->activeInTree());
}

// Passing a scene name makes the indicator hide itself. Five frames in Splash leave it up; one
// frame after MainMenu is loaded it is gone.
TEST_F(DeviceTest, ABusyIndicatorWaitingForASceneGoesOnceThatSceneIsActive) {
    LoadScene(R"({"scene": "Splash", "objects": []})");
    Device::ShowBusyIndicator("MainMenu");
    Step(5);
    EXPECT_TRUE(Device::BusyIndicatorShown()) << "the awaited scene is not there yet";
    LoadScene(R"({"scene": "MainMenu", "objects": []})");
    Step(1);
    EXPECT_FALSE(Device::BusyIndicatorShown());

    // Shown again without a scene to wait for, it stays through scene changes until hidden.
    Device::ShowBusyIndicator();
    LoadScene(R"({"scene": "MainMenu", "objects": []})");
    Step(3);
    // MainMenu is active again here, so a name left over from the first call would have hidden the
    // indicator within these frames.
    EXPECT_TRUE(Device::BusyIndicatorShown());
    Device::HideBusyIndicator();
}

TEST(DeviceUrlTest, JoinURLPutsExactlyOneSlashBetweenHostAndPath) {
    struct Case {
        const char* host;
        const char* path;
        const char* url;
    };
    const Case cases[] = {
        {"https://h.invalid", "/store/apps/details?id=", "https://h.invalid/store/apps/details?id="},
        {"https://h.invalid/", "/store/apps/details?id=", "https://h.invalid/store/apps/details?id="},
        {"https://h.invalid//", "privacy-policy.html", "https://h.invalid/privacy-policy.html"},
        {"https://h.invalid", "privacy-policy.html", "https://h.invalid/privacy-policy.html"},
        {"https://h.invalid/docs/", "/korvoworksads/a.xml", "https://h.invalid/docs/korvoworksads/a.xml"},
        {"https://h.invalid/", "", "https://h.invalid"},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::JoinURL(c.host, c.path), c.url) << c.host << " + " << c.path;
}

}  // namespace
}  // namespace bm::test
