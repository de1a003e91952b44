// Cross-promotion against a real local server serving the maker's documents: the rotation, the
// own-app skip and its bound, the layering, and pictures that do not arrive.
#include <filesystem>

#include "ads/CrossPromo.h"
#include "ads/DownloadPace.h"
#include "ads/FetchLog.h"
#include "ads/KorvoWeb.h"
#include "ads/PromoIcon2.h"
#include "ads/PromoPictures.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/net/WebDownload.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"
#include "support/WebServerTest.h"

namespace bm::test {
namespace {

// The tests put documents, pictures or faults on the local server, load a scene whose components
// download them, and then call the components' own methods as the buttons would. A download runs
// beside the frames, so a test must step until it has ended before it reads a title or an alpha. A
// document leads to a picture, and closing the panel or opening a game leads to the next document.
// The rotation positions are static and outlive a scene, which is why they are reset separately
// from the world.
constexpr const char* kInterstitial = "/korvoworksads/kw_android_interstitial.xml";
constexpr const char* kIcon = "/korvoworksads/kw_android_icon2.xml";

// The Hud canvas is there only to give the promotion a draw order to beat. CrossPromo is given no
// references, so the names of the panel's two children matter, to it and to the helpers below.
const char* kPromoScene = R"({ "scene": "Promo", "objects": [
  { "name": "Hud", "components": [ { "type": "Canvas", "drawOrder": 10 } ] },
  { "name": "Promo", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "components": [ { "type": "UIRect" }, { "type": "GroupAlpha" }, { "type": "CrossPromo" } ],
      "children": [
        { "name": "_t8t_title", "components": [ { "type": "UIRect" }, { "type": "Text" } ] },
        { "name": "_promo512", "components": [ { "type": "UIRect" }, { "type": "Image" } ] } ] } ] },
  { "name": "Icon", "components": [ { "type": "UIRect" }, { "type": "GroupAlpha" }, { "type": "Image" },
      { "type": "PromoIcon2", "promoImage": { "ref": "Icon", "component": "Image" } } ] } ] })";

// The package doubles as the promotion text, so Title() tells which entry was picked. The host
// placeholder stays in the text, as this function has no server address at hand.
std::string Entry(int id, const std::string& package, const std::string& picture) {
    return "<game id=\"" + std::to_string(id) +
           "\"><Link>https://play.example.invalid/store/apps/details?id=" + package + "</Link><promoText>" + package +
           "</promoText><thumbURL>${host}/korvoworksads/promo/" + picture + "</thumbURL></game>";
}

class CrossPromoTest : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        // Without this the first game shown would depend on how many documents earlier tests had
        // processed.
        CrossPromo::ResetPickGame();
        PromoIcon2::ResetPickGame();
    }
    void Load() {
        LoadScene(kPromoScene);
        Settle();
    }
    // Steps until every download started so far has ended, and a frame more.
    void Settle() {
        // One wait is not enough, since a finished document starts a picture download of its own.
        // Each round waits for what is running and stops once no new download has been recorded;
        // the limit of eight keeps an endless chain from hanging the test.
        for (int round = 0; round < 8; ++round) {
            Step(2);
            // Counted after two steps, so downloads the components start in those frames belong to
            // this round and not to the next.
            const size_t before = ServiceLog::All()["downloads"].size();
            WebDownload::WaitAllForTests(10);
            Step(2);
            if (ServiceLog::All()["downloads"].size() == before) return;
        }
    }
    CrossPromo& Promo() { return *Find("Promo/Panel")->Find<CrossPromo>(); }
    std::string Title() { return Find("Promo/Panel/_t8t_title")->Find<Text>()->text; }
    float PanelAlpha() { return Find("Promo/Panel")->Find<GroupAlpha>()->alpha; }
    bool CanvasOn() { return Find("Promo")->Find<Canvas>()->enabled(); }
    float IconAlpha() { return Find("Icon")->Find<GroupAlpha>()->alpha; }
    // Room for documents of a few MiB (the game's own cap), and a time-out that ends a stalled
    // picture within a second.
    // Documents of up to 4 MiB; a short time-out lets stalled downloads end quickly, a long one
    // leaves a slow build (the sanitizers) time to serve a large document.
    void LargeDocuments(double timeoutSeconds) {
        // Replaces the whole http section, so any other key in it is gone for the rest of the
        // test. 4 << 20 is 4194304 bytes.
        nlohmann::json s = Settings::All();
        s["http"] = {{"timeoutSeconds", timeoutSeconds}, {"maxBodyBytes", 4 << 20}};
        Settings::Set(s);
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    int LinesContaining(const std::string& text) {
        int n = 0;
        for (const LogLine& l : Log::Lines()) n += l.message.find(text) != std::string::npos;
        return n;
    }
    // Gives an empty string when nothing has been opened, so a comparison fails with a readable
    // message instead of reading the back of an empty list.
    std::string LastOpened() {
        auto opened = ServiceLog::All()["opened"];
        return opened.empty() ? "" : opened.back()["url"].get<std::string>();
    }
};

TEST_F(CrossPromoTest, InterstitialRotatesOneTwoThreeOneAcrossCloses) {
    Load();
    EXPECT_GT(Find("Promo")->Find<Canvas>()->drawOrder, 10) << "raised above every canvas";
    EXPECT_FALSE(CanvasOn());
    EXPECT_EQ(PanelAlpha(), 0);
    // The first title comes from Load and each later one from the document fetched by the close
    // before it; the fourth shows the rotation wrapping after three.
    const char* titles[] = {"City Builder", "Harbour Crane", "Farm Tractor", "City Builder"};
    for (const char* title : titles) {
        EXPECT_NE(Title().find(title), std::string::npos) << Title();
        Promo().showKorvoAds();
        EXPECT_TRUE(CanvasOn());
        EXPECT_EQ(PanelAlpha(), 1);
        EXPECT_FALSE(Find("Promo/Panel/_promo512")->Find<Image>()->texture.empty());
        Promo().closePromoGame();
        EXPECT_FALSE(CanvasOn());
        EXPECT_EQ(PanelAlpha(), 0);
        Settle();
    }
    // Five documents were processed, one by Load and four by the closes, giving positions 1, 2, 3,
    // 1 and 2.
    EXPECT_EQ(CrossPromo::PickGame(), 2);
}

TEST_F(CrossPromoTest, OpenButtonOpensTheStorePageAndClosesThePanel) {
    Load();
    Promo().showKorvoAds();
    Promo().goPromoGame();
    EXPECT_EQ(LastOpened(), "https://play.example.invalid/store/apps/details?id=com.korvoworks.citybuilder");
    EXPECT_FALSE(CanvasOn());
}

TEST_F(CrossPromoTest, TheRunningAppIsSkippedAndADocumentOfOnlyItGivesUp) {
    const std::string app = "com.korvoworks.brindlemoor";
    // This app sits in the middle, so position 1 shows first and the close has to pass over
    // position 2 to reach 3.
    server.SetBody(kInterstitial, "<games><count id=\"3\"/>" + Entry(1, "com.a", "citybuilder_512.png") +
                                      Entry(2, app, "trainyard_512.png") + Entry(3, "com.c", "farmtractor_512.png") +
                                      "</games>");
    Load();
    EXPECT_EQ(Title(), "com.a");
    Promo().closePromoGame();
    Settle();
    EXPECT_TRUE(Log::Contains("name matched intersitial"));
    EXPECT_EQ(Title(), "com.c");

    server.SetBody(kInterstitial, "<games><count id=\"3\"/>" + Entry(1, app, "a.png") + Entry(2, app, "b.png") +
                                      Entry(3, app, "c.png") + "</games>");
    // The first half already logged one match; clearing it keeps the count below to this document
    // alone.
    Log::Clear();
    Promo().closePromoGame();
    Settle();
    int matched = 0;
    for (const LogLine& l : Log::Lines()) matched += l.message == "name matched intersitial";
    EXPECT_EQ(matched, 4) << "three restarts, then the fourth match gives up";
    EXPECT_TRUE(Log::Contains("every game of the rotation is this app"));
}

TEST_F(CrossPromoTest, NothingToShowBeforeADocumentOrWhileThePictureIsComing) {
    // The document itself hangs, so the test takes a few plain steps; Settle would wait for the
    // stalled download.
    server.SetFault(kInterstitial, LocalWebServer::Fault::Stall);
    LoadScene(kPromoScene);
    Step(3);
    Promo().showKorvoAds();  // no document processed yet: nothing, no error
    EXPECT_FALSE(CanvasOn());

    server.SetFault(kInterstitial, LocalWebServer::Fault::None);
    // Every picture stalls: which game's comes next depends on how many documents were processed,
    // and the stalled first request may still finish late.
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(BM_SOURCE_DIR) + "/content/server/korvoworksads/promo"))
        server.SetFault("/korvoworksads/promo/" + e.path().filename().string(), LocalWebServer::Fault::Stall);
    Promo().requestKorvoAds();
    // The title is filled in from the document, so a title that is no longer empty marks the
    // moment between document and picture that this test needs.
    ASSERT_TRUE(StepUntil([&] { return !Title().empty(); })) << "the picture download has started";
    Promo().showKorvoAds();
    EXPECT_TRUE(Log::Contains("Korvo Int: no ads available"));
    EXPECT_FALSE(CanvasOn());
}

TEST_F(CrossPromoTest, APictureThatIsNotAPictureShowsNothing) {
    // Both bodies are declared as image/png, so the refusal has to come from the bytes. The second
    // even begins like a GIF, which a check of the first few characters would let through.
    server.SetBody("/korvoworksads/promo/citybuilder_512.png", "<html>moved</html>", "image/png");
    server.SetBody("/korvoworksads/promo/harbourcrane_icon.png", "GIF89a-but-not-really", "image/png");
    Load();
    Promo().showKorvoAds();
    EXPECT_TRUE(Log::Contains("Korvo Int: no ads available"));
    EXPECT_FALSE(CanvasOn());
    EXPECT_EQ(IconAlpha(), 0) << "the icon stays hidden";
}

TEST_F(CrossPromoTest, DocumentTroubleIsLoggedAndNothingShows) {
    using Fault = LocalWebServer::Fault;
    // World and log are cleared for each fault, or a message left by the round before would
    // satisfy the checks.
    for (Fault f : {Fault::NotFound, Fault::ServerError, Fault::CutBody, Fault::RedirectLoop}) {
        Engine::ResetWorld();
        Log::Clear();
        server.SetFault(kInterstitial, f);
        server.SetFault(kIcon, f);
        Load();
        EXPECT_TRUE(Log::Contains("Korvo Interstitial ERROR: ")) << static_cast<int>(f);
        EXPECT_TRUE(Log::Contains("Korvo icon ERROR: ")) << static_cast<int>(f);
        Promo().showKorvoAds();
        EXPECT_FALSE(CanvasOn());
        EXPECT_EQ(IconAlpha(), 0);
    }
    // Takes the faults off again so that the malformed documents below really arrive.
    server.ResetPaths();
    // The first breaks off inside an entry; the second is well formed but announces 99999 games
    // and holds a single empty one.
    for (const char* bad : {"<games><game id=\"1\">", "<games><count id=\"99999\"/><game id=\"1\"/></games>"}) {
        Engine::ResetWorld();
        Log::Clear();
        server.SetBody(kInterstitial, bad);
        Load();
        // A pass that picked nothing leaves no picture download: the call throws (the mediator's
        // break catches it) or does nothing, and shows nothing either way.
        try {
            Promo().showKorvoAds();
        } catch (const std::exception&) {
        }
        EXPECT_FALSE(CanvasOn());
    }
}

TEST_F(CrossPromoTest, AThumbURLNestedAHundredThousandDeepIsReadAsItsText) {
    std::string doc =
        "<games><count id=\"1\"/><game id=\"1\"><Link>https://play.example.invalid/x</Link>"
        "<promoText>Deep</promoText><thumbURL>";
    // The opening and closing tags add 700,000 bytes around one short address. A reader that
    // called itself once per level could run out of stack here.
    for (int i = 0; i < 100000; ++i) doc += "<b>";
    doc += "${host}/korvoworksads/promo/citybuilder_512.png";
    for (int i = 0; i < 100000; ++i) doc += "</b>";
    server.SetBody(kInterstitial, doc + "</thumbURL></game></games>");
    Load();
    EXPECT_EQ(Title(), "Deep");
    Promo().showKorvoAds();
    EXPECT_TRUE(CanvasOn()) << "the picture at the bottom arrived";
}

TEST_F(CrossPromoTest, EntriesSharingThePickedPositionDownloadAFewPicturesNotOneEach) {
    // One second is enough to end the stalled pictures quickly; the document of 20000 entries, at
    // about 160 bytes each, comes to some 3 MB and fits under the 4 MiB cap.
    LargeDocuments(1);
    std::string doc = "<games><count id=\"1\"/>";
    for (int i = 1; i <= 20000; ++i)
        doc += "<game id=\"1\"><Link>https://play.example.invalid/" + std::to_string(i) + "</Link><promoText>Game " +
               std::to_string(i) + "</promoText><thumbURL>" + server.address() + "/stall.png?n=" + std::to_string(i) +
               "</thumbURL></game>";
    // All entries carry id 1 and the count is 1, so each one read matches the picked position. The
    // number in each picture address makes them all different downloads.
    server.SetBody(kInterstitial, doc + "</games>");
    server.SetFault("/stall.png", LocalWebServer::Fault::Stall);
    LoadScene(kPromoScene);
    // The stalled pictures hold their places, so the number of requests stops at the limit and can
    // be compared exactly.
    ASSERT_TRUE(StepUntil([&] { return server.Requests("/stall.png") == PromoPictures::kMaxInFlight; }));
    EXPECT_EQ(Title(), "Game " + std::to_string(PromoPictures::kMaxInFlight));
    // The places free up when the stalled pictures time out; the newest entry read waited for one.
    const std::string last = "Game " + std::to_string(KorvoWeb::kMaxEntries);
    ASSERT_TRUE(StepUntil([&] { return Title() == last; }));
    Settle();
    // The extra request is the newest entry's, made once a place came free; the entries between
    // gave way to it without a request.
    EXPECT_EQ(server.Requests("/stall.png"), PromoPictures::kMaxInFlight + 1);
    // Of the kMaxEntries entries read, kMaxInFlight started at once and one started after waiting;
    // the remainder is what the log must report.
    EXPECT_TRUE(Log::Contains(std::to_string(KorvoWeb::kMaxEntries - PromoPictures::kMaxInFlight - 1) +
                              " pictures of this document not downloaded"));
    EXPECT_TRUE(
        Log::Contains(std::to_string(20000 - KorvoWeb::kMaxEntries) + " \"games/game\" entries after the first"));
}

TEST_F(CrossPromoTest, EntriesOfThisAppAreWalkedPastInTheDocumentAlreadyDownloaded) {
    LargeDocuments(10);
    const std::string app = "com.korvoworks.brindlemoor";
    // The small case ends through the rotation's own bound. The large one would write thousands of
    // lines, so there it is the log's limit that shows, with the match lines stopping one short of
    // kMaxLines.
    const struct {
        const char* what;
        int count, entries;
        int matched;        // "name matched intersitial" lines written
        const char* ended;  // a line the fetch ends with
    } cases[] = {
        {"a round of three", 3, 3, 4, "every game of the rotation is this app"},
        {"ten thousand", 10000, 10000, FetchLog::kMaxLines - 1, "more log lines of this document left out"},
    };
    for (const auto& c : cases) {
        Engine::ResetWorld();
        // The position is static and survives ResetWorld; both cases must start from the same
        // place for their match counts to hold.
        CrossPromo::ResetPickGame();
        Log::Clear();
        std::string doc = "<games><count id=\"" + std::to_string(c.count) + "\"/>";
        for (int i = 1; i <= c.entries; ++i) doc += Entry(i, app, "trainyard_512.png");
        server.SetBody(kInterstitial, doc + "</games>");
        // The server keeps counting across the cases, so each compares against the number before
        // its own load.
        const long before = server.Requests(kInterstitial);
        Load();
        // However many entries are passed over, the walk goes on in the document at hand: one
        // request, not one per match.
        EXPECT_EQ(server.Requests(kInterstitial), before + 1) << c.what << ": downloaded once";
        EXPECT_EQ(LinesContaining("name matched intersitial"), c.matched) << c.what;
        EXPECT_TRUE(Log::Contains(c.ended)) << c.what;
        EXPECT_EQ(Title(), "") << c.what << ": nothing to promote";
    }
}

TEST_F(CrossPromoTest, TheDocumentIsDownloadedAtMostTenTimesAMinute) {
    Load();
    // With a limit of ten, Load takes the first download and nine of these requests take the
    // others; the remaining 21 share a single waiting fetch.
    for (int i = 0; i < 30; ++i) {
        Promo().requestKorvoAds();
        Step();
    }
    Settle();
    EXPECT_EQ(server.Requests(kInterstitial), DownloadPace::kPerMinute);
    EXPECT_EQ(LinesContaining("document downloads in the last minute; the next one waits its turn"), 1);
    // Ten picks in a rotation of three end on position 1 and the eleventh gives 2, so the plain +
    // 1 below does not meet the wrap. A different limit or game count could change that.
    const double picked = CrossPromo::PickGame();
    RunFor(DownloadPace::kWindowSeconds);
    Settle();
    EXPECT_EQ(server.Requests(kInterstitial), DownloadPace::kPerMinute + 1)
        << "the fetches asked for meanwhile are one, made when the minute is over";
    EXPECT_EQ(CrossPromo::PickGame(), picked + 1);
}

TEST_F(CrossPromoTest, IconShowsItselfWhenItsPictureIsCompleteAndSkipsThisApp) {
    Load();
    // No show call is made: unlike the panel, the icon appears as soon as its picture is there.
    EXPECT_EQ(IconAlpha(), 1);
    auto& icon = *Find("Icon")->Find<PromoIcon2>();
    EXPECT_FALSE(Find("Icon")->Find<Image>()->texture.empty());
    // Positions 1, 2, (3 is this app), 4, 1.
    const char* expected[] = {"harbourcrane", "trainyard", "farmtractor", "harbourcrane"};
    for (const char* game : expected) {
        // Opens the game now on the icon and fetches the next, so the address checked belongs to
        // the picture before this tap.
        icon.goPromoGame();
        EXPECT_EQ(IconAlpha(), 0) << "hidden at once";
        EXPECT_NE(LastOpened().find(game), std::string::npos) << LastOpened();
        Settle();
        EXPECT_EQ(IconAlpha(), 1);
    }
    EXPECT_TRUE(Log::Contains("korvo icon name matched"));
}

TEST_F(CrossPromoTest, TheMainMenusIconAppearsWithItsPictureAndATapOpensTheGame) {
    ASSERT_TRUE(SceneManager::Get().LoadBuildOrder());
    std::string error;
    ASSERT_TRUE(SceneManager::Get().LoadSceneNow("MainMenu", &error)) << error;
    const std::string icon = "Canvas/MainMenu/PromoIcon";
    // A single step rather than Settle, to look at the icon before its picture can have arrived.
    Step();
    EXPECT_EQ(Find(icon)->Find<GroupAlpha>()->alpha, 0) << "hidden until its picture has arrived";
    // Alpha 0 alone would hide the tile and still let it take the press, so the hit test at its
    // centre must find something else.
    EXPECT_NE(UILayout::HitTest(UILayout::ScreenRectOf(Find(icon + "/Tile"))->Center()), Find(icon + "/Tile"))
        << "and not pressable meanwhile";
    ASSERT_TRUE(StepUntil([&] { return Find(icon)->Find<GroupAlpha>()->alpha == 1; }));
    EXPECT_FALSE(Find(icon + "/Tile/Picture")->Find<Image>()->texture.empty());
    EXPECT_NE(ServiceLog::All()["downloads"].dump().find("harbourcrane_icon.png"), std::string::npos)
        << "the first game of the rotation";

    // Goes through the input system and the scene's own button wiring, where the test before
    // called goPromoGame directly.
    ASSERT_TRUE(Input::Click(Find(icon + "/Tile")));
    Step(3);
    EXPECT_NE(LastOpened().find("com.korvoworks.harbourcrane"), std::string::npos) << LastOpened();
    EXPECT_EQ(Find(icon)->Find<GroupAlpha>()->alpha, 0) << "hidden while the next game comes";
    ASSERT_TRUE(StepUntil([&] { return Find(icon)->Find<GroupAlpha>()->alpha == 1; }));
}

}  // namespace
}  // namespace bm::test
