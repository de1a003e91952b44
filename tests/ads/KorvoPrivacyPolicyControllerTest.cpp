// The privacy-consent panel: held on first launch, skipped once agreed, the policy page on the
// maker's host.
#include "../support/HeadlessTest.h"
#include "ads/KorvoPrivacyPolicyController.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"

namespace bm::test {
namespace {

// Drives the consent panel through a real scene load and reads its effects back from the Store,
// the ServiceLog, the log and the SceneManager. SetUp points the content root at a fixture folder
// and loads the build order from it, so that agreeing leads on to a scene named "Next". The tests
// start the scene with Launch and press a button by calling the controller's handler directly.
// They then compare the active scene, the panel's visibility and the stored "PolicyAgreed" key.
constexpr const char* kConsent = R"({"scene": "Consent", "objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "UIRect"}, {"type": "Image"},
                                       {"type": "KorvoPrivacyPolicyController"}]}]}]})";

class ConsentTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Settings are shared by the whole process and Set replaces them outright, so the full set
        // is kept here for TearDown to put back.
        savedSettings_ = Settings::All();
        Settings::Set(Json{{"webHost", "https://ads.example.invalid"}});
        SceneManager::Get().SetContentRoot(std::string(BM_SOURCE_DIR) + "/tests/ads/fixtures/consent");
        ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    }
    void TearDown() override {
        Settings::Set(savedSettings_);
        // The root has to change before the build order is loaded again, or the fixture's order
        // would stay in force for later tests.
        SceneManager::Get().SetContentRoot(std::string(BM_SOURCE_DIR) + "/content");
        SceneManager::Get().LoadBuildOrder();
        HeadlessTest::TearDown();
    }
    /// Starts the game at the consent scene, as a launch does.
    void Launch() {
        // A failed ASSERT leaves only this helper, and the calling test carries on. The Step after
        // it gives the controller the frame in which a stored agreement moves the game on.
        ASSERT_NE(LoadScene(kConsent), nullptr);
        Step();
    }
    std::string Active() { return SceneManager::Get().ActiveScene()->name(); }
    KorvoPrivacyPolicyController* Consent() { return Find("Canvas/Panel")->Find<KorvoPrivacyPolicyController>(); }
    // A missing panel counts as not shown, so this can still be called once "Next" is active.
    // Consent() needs the panel to exist.
    bool PanelShown() { return Find("Canvas/Panel") && Find("Canvas/Panel")->active(); }

    Json savedSettings_;
};

TEST_F(ConsentTest, FirstLaunchHoldsThePanelUntilContinueThenStoresTheAgreementAndGoesOn) {
    Launch();
    RunFor(2);
    EXPECT_EQ(Active(), "Consent");
    EXPECT_TRUE(PanelShown());

    Consent()->OnClickContinueButton();
    EXPECT_EQ(Store::Instance().GetInt("PolicyAgreed"), 1);
    EXPECT_FALSE(Store::Instance().HasUnsavedChanges()) << "the agreement is saved at once";
    EXPECT_FALSE(PanelShown());
    Step();
    EXPECT_EQ(Active(), "Next");
}

TEST_F(ConsentTest, OnlyAStoredOneCountsAsAgreed) {
    struct Case {
        const char* name;
        int stored;  // -1: key absent
        bool skipped;
    };
    // The 2 tells an exact comparison with 1 from a test for nonzero: 2 must still stop at the
    // panel.
    for (Case c : {Case{"absent", -1, false}, Case{"zero", 0, false}, Case{"two", 2, false}, Case{"one", 1, true}}) {
        Store::Instance().DeleteAll();
        if (c.stored >= 0) Store::Instance().SetInt("PolicyAgreed", c.stored);
        Launch();
        EXPECT_EQ(Active(), c.skipped ? "Next" : "Consent") << c.name;
    }
}

TEST_F(ConsentTest, QuitStoresNothingSoTheNextLaunchAsksAgain) {
    Launch();
    Consent()->OnClickQuitButton();
    EXPECT_TRUE(FrameLoop::Get().QuitRequested());
    EXPECT_FALSE(Store::Instance().Has("PolicyAgreed"));

    // Only the world is reset. The Store is left alone, so the second launch sees exactly what
    // quitting left behind.
    Engine::ResetWorld();
    Launch();
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Active(), "Consent");
}

TEST_F(ConsentTest, PrivacyButtonOpensThePolicyOnTheWebHostAndChangesNothingElse) {
    Launch();
    EXPECT_EQ(Consent()->PrivacyPolicyLink, "https://ads.example.invalid/privacy-policy.html");
    Consent()->OnClickPrivayButton();
    Step();
    auto opened = ServiceLog::All()["opened"];
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "https://ads.example.invalid/privacy-policy.html");
    EXPECT_TRUE(PanelShown());
    EXPECT_FALSE(Store::Instance().Has("PolicyAgreed"));
    EXPECT_EQ(Active(), "Consent");
}

TEST_F(ConsentTest, PolicyLinkJoinsHostAndPageOnce) {
    EXPECT_EQ(KorvoPrivacyPolicyController::PolicyLinkFor("https://h.invalid/"),
              "https://h.invalid/privacy-policy.html");
    EXPECT_EQ(KorvoPrivacyPolicyController::PolicyLinkFor("https://h.invalid/docs"),
              "https://h.invalid/docs/privacy-policy.html");
}

TEST_F(ConsentTest, MissingWebHostIsRefusedWithALogLine) {
    // Without a webHost the link shrinks to the bare page path, which is what the expected log
    // line quotes.
    Settings::Set(Json::object());
    Launch();
    Consent()->OnClickPrivayButton();
    EXPECT_TRUE(ServiceLog::All()["opened"].empty());
    EXPECT_TRUE(Log::Contains("refused to open \"/privacy-policy.html\""));
    EXPECT_TRUE(PanelShown());
}

}  // namespace
}  // namespace bm::test
