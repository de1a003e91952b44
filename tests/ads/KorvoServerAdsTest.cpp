// The server ad switch against a real local server: which entries are examined, what decides the
// flag, and how download and document trouble leans towards ads on.
#include "ads/FetchLog.h"
#include "ads/KorvoServerAds.h"
#include "ads/KorvoWeb.h"
#include "platform/core/GameObject.h"
#include "support/WebServerTest.h"

namespace bm::test {
namespace {

// Runs the ad switch through complete app starts against a local web server that delivers a chosen
// document or a chosen fault. Game builds one entry of the document, and Run performs a start with
// a given editor value, waits for the download and returns the resulting flag. Comparing the
// editor value with that result shows whether the document, the error handling or neither decided.
// Log lines confirm which path was taken where the flag alone cannot tell.
constexpr const char* kPath = "/korvoworksads/kw_ios_ads_settings.xml";
constexpr const char* kApp = "com.korvoworks.brindlemoor";

// Passing "-" for `ads` leaves the adsEnabled element out altogether. The strings go in unescaped,
// which lets a case place a raw byte that is not UTF-8 in the bundle id.
std::string Game(int id, const std::string& bundle, const std::string& ads) {
    return "<game id=\"" + std::to_string(id) + "\"><bundleId>" + bundle + "</bundleId>" +
           (ads == "-" ? "" : "<adsEnabled>" + ads + "</adsEnabled>") + "</game>";
}

class KorvoServerAdsTest : public WebServerTest {
protected:
    void SetUp() override {
        WebServerTest::SetUp();
        KorvoServerAds::ResetPickGame();
    }
    // Runs one app start with the switch's editor value `initial`; the flag once the fetch is over.
    bool Run(bool initial) {
        Engine::ResetWorld();
        // The picked game is static state, so resetting the world alone would carry it into the
        // next start.
        KorvoServerAds::ResetPickGame();
        // Must come before the scene is loaded: the wait below ends at the first download record,
        // and an old one would end it at once.
        ServiceLog::Clear();
        Log::Clear();
        LoadScene(std::string(R"({ "scene": "S", "objects": [ { "name": "Switch", "components": [
            { "type": "KorvoServerAds", "adsEnabling": )") +
                  (initial ? "true" : "false") + "} ] } ] }");
        EXPECT_TRUE(StepUntil([] { return !ServiceLog::All()["downloads"].empty(); }));
        // The download record can appear before the switch has acted on the answer, so two more
        // frames run before the flag is read.
        Step(2);
        return KorvoServerAds::Instance()->adsEnabling;
    }
};

TEST_F(KorvoServerAdsTest, EntriesDecideTheFlagByTheirPositionAndBundle) {
    const std::string other1 = Game(1, "com.other.one", "true"), other2 = Game(2, "com.other.two", "false");
    // An entry is examined only if its id equals the position being searched. Without a count the
    // search covers 1 to 3, so an own entry with id 4 is missed and ads go on; with count 4 it is
    // found and its "false" applies. An empty `log` means that no line is checked.
    const struct {
        const char* what;
        std::string doc;
        bool initial;
        bool flag;
        const char* log;
    } cases[] = {
        {"own entry first, false", "<games>" + Game(1, kApp, "false") + "</games>", true, false,
         "Bundle Identifier matched"},
        {"\"False\" is not false", "<games>" + Game(1, kApp, "False") + "</games>", false, true,
         "Bundle Identifier matched"},
        {"\"0\" is not false", "<games>" + Game(1, kApp, "0") + "</games>", false, true, "Bundle Identifier matched"},
        {"no count: three entries examined",
         "<games>" + other1 + other2 + Game(3, "com.other.three", "x") + Game(4, kApp, "false") + "</games>", false,
         true, "Korvo Server ads search completed"},
        {"count 4 reaches the fourth entry",
         "<games><count id=\"4\"/>" + other1 + other2 + Game(3, "com.other.three", "x") + Game(4, kApp, "false") +
             "</games>",
         true, false, "Bundle Identifier matched"},
        {"count 2 stops before entry 3",
         "<games><count id=\"2\"/>" + other1 + other2 + Game(3, kApp, "false") + "</games>", false, true,
         "Korvo Server ads search completed"},
        {"own entry out of position is never examined", "<games>" + Game(2, kApp, "false") + "</games>", true, true,
         ""},
        {"own entry without adsEnabled", "<games>" + Game(1, kApp, "-") + "</games>", false, true,
         "Bundle Identifier matched"},
        {"only the first of two own entries counts",
         "<games>" + Game(1, kApp, "false") + Game(2, kApp, "true") + "</games>", true, false,
         "Bundle Identifier matched"},
        {"count id out of 16-bit range", "<games><count id=\"70000\"/>" + Game(1, kApp, "false") + "</games>", false,
         false, "There is some error in ID so enabling by default"},
        {"entry without bundleId", "<games><game id=\"1\"/></games>", false, true,
         "There is some error in BundleID so enabling by default"},
        {"unreadable entry id ends the fetch", "<games><game id=\"99999\"/>" + Game(2, kApp, "false") + "</games>",
         false, false, "16-bit"},
        {"not XML keeps the editor value", "<games><game id=\"1\">", false, false, "not well-formed XML"},
        {"text that is not UTF-8", "<games>" + Game(1, "com.caf\xE9", "false") + "</games>", false, true, ""},
    };
    for (const auto& c : cases) {
        server.SetBody(kPath, c.doc);
        EXPECT_EQ(Run(c.initial), c.flag) << c.what;
        if (*c.log) {
            EXPECT_TRUE(Log::Contains(c.log)) << c.what;
        }
    }
}

TEST_F(KorvoServerAdsTest, AHostileDocumentCostsABoundedNumberOfEntriesAndLogLines) {
    nlohmann::json s = Settings::All();
    // 4 << 20 is 4,194,304 bytes. The largest document, 250,000 entries of 14 characters each, is
    // about 3.5 million bytes and so gets past the download limit to the parser.
    s["http"]["maxBodyBytes"] = 4 << 20;  // the game's own cap
    Settings::Set(s);
    std::string idOnly = "<games><count id=\"1\"/>", badCounts = "<games>", late = "<games><count id=\"32767\"/>";
    for (int i = 0; i < 250000; ++i) idOnly += "<game id=\"1\"/>";
    for (int i = 0; i < 200000; ++i) badCounts += "<count id=\"x\"/>";
    // Fills every place that is examined with another app's entry, so this app's entry at 1001 is
    // the first one left out. The count of 32767 makes sure that the entry limit, and not the
    // count, ends the search.
    for (int i = 1; i <= static_cast<int>(KorvoWeb::kMaxEntries); ++i) late += Game(i, "com.other.game", "true");
    const struct {
        const char* what;
        std::string doc;
        bool flag;
        const char* log;
        bool linesLeftOut;
    } cases[] = {
        // Three lines an entry: the search is over, and the entry at position 1 has no bundleId.
        {"250,000 entries at position 1 with only an id", idOnly + "</games>", true,
         "249000 \"games/game\" entries after the first 1000 not examined", true},
        {"200,000 unreadable counts", badCounts + Game(1, kApp, "false") + "</games>", false,
         "199000 \"games/count\" entries after the first 1000 not examined", true},
        {"this app's entry after the first 1000", late + Game(1001, kApp, "false") + "</games>", true,
         "1 \"games/game\" entries after the first 1000 not examined", false},
    };
    for (const auto& c : cases) {
        server.SetBody(kPath, c.doc);
        EXPECT_EQ(Run(false), c.flag) << c.what;
        EXPECT_TRUE(Log::Contains(c.log)) << c.what;
        // Lines the log has already discarded are added back, so the limit is checked against
        // everything written and not just what is still held.
        const long written = static_cast<long>(Log::Lines().size()) + Log::Dropped();
        EXPECT_LE(written, FetchLog::kMaxLines + 1) << c.what;
        EXPECT_EQ(Log::Contains("more log lines of this document left out"), c.linesLeftOut) << c.what;
    }
}

TEST_F(KorvoServerAdsTest, DownloadTroubleEnablesAdsByDefault) {
    using Fault = LocalWebServer::Fault;
    for (Fault f :
         {Fault::NotFound, Fault::ServerError, Fault::CutBody, Fault::HugeBody, Fault::RedirectLoop, Fault::Stall}) {
        server.SetFault(kPath, f);
        // Starting from false, a true result can only come from the error handling. A document
        // that arrives but is not well-formed behaves differently and keeps the editor value.
        EXPECT_TRUE(Run(false)) << static_cast<int>(f);
        EXPECT_TRUE(Log::Contains("Korvo icon ERROR: ")) << static_cast<int>(f);
    }
}

TEST_F(KorvoServerAdsTest, TheShippedDocumentKeepsThisAppsAdsOn) {
    EXPECT_TRUE(Run(false));
    // A failed download would also turn ads on, so this line is needed to prove that the
    // document's own entry was found.
    EXPECT_TRUE(Log::Contains("Bundle Identifier matched"));
}

TEST_F(KorvoServerAdsTest, ASecondCopyDestroysItself) {
    LoadScene(R"({ "scene": "S", "objects": [ { "name": "A", "components": [ { "type": "KorvoServerAds" } ] },
                                            { "name": "B", "components": [ { "type": "KorvoServerAds" } ] } ] })");
    Step();
    // A stands first in the scene and stays the instance. The later copy takes its whole object
    // with it, not just the component.
    EXPECT_EQ(KorvoServerAds::Instance()->gameObject()->name, "A");
    EXPECT_EQ(Find("B"), nullptr);
}

}  // namespace
}  // namespace bm::test
