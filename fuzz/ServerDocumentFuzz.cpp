// The maker's server documents: bytes → the XML reader, then what the ad switch and the
// cross-promotion make of a downloaded document: the entries selected (at most
// KorvoWeb::kMaxEntries), their ids and child texts, the ad switch's two passes and the
// cross-promotion's pick of the next game (the walk past this app's entries included; pictures are
// counted, not downloaded). A document must cost a bounded number of log lines and pictures.
//
// An input of the form OPEN|CLOSE (one '|', at most 64 bytes in all) is also read with OPEN
// repeated 100,000 times before CLOSE repeated as often, inside a game's thumbURL: mutations alone
// never grow a document that deep, and a reader that recurses once a level breaks there.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "ads/FetchLog.h"
#include "ads/KorvoServerAds.h"
#include "ads/KorvoWeb.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/net/XmlDocument.h"

namespace {

constexpr int kDepth = 100000;

void Read(const bm::XmlNode& node) {
    if (auto id = node.Attribute("id")) bm::ParseInt16(*id);
    for (const char* child : {"bundleId", "adsEnabled", "promoText", "thumbURL", "Link"}) node.Child(child).InnerText();
    for (const bm::XmlNode& n : node.SelectNodes("*")) n.Name();
}

// A fresh ad switch, on an object of its own that is never stepped (so it never downloads anything).
bm::KorvoServerAds& Switch() {
    bm::fuzz::ResetWorld();
    auto r = bm::SceneLoader::Read(bm::Json::parse(R"({ "scene": "Fuzz", "objects": [ { "name": "Switch",
        "components": [ { "type": "KorvoServerAds" } ] } ] })"),
                                   "fuzz.scene.json", -1);
    if (!r) {
        std::fprintf(stderr, "fuzz: %s\n", r.error.c_str());
        std::abort();
    }
    bm::World::Get().AddScene(std::move(r.scene));
    return *bm::World::Get().FindInScenes<bm::KorvoServerAds>();
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void ReadDocument(const std::string& text) {
    using namespace bm;
    XmlDocument::Result parsed = XmlDocument::Parse(text, "fuzz.xml");
    fuzz::RequireReason(static_cast<bool>(parsed), parsed.error, "XML reader");
    if (!parsed) return;
    for (const char* path : {"games/count", "games/game", "//game[@id]", "games/game/*"})
        for (const XmlNode& node : parsed.doc->SelectNodes(path, KorvoWeb::kMaxEntries)) Read(node);
    parsed.doc->Root().InnerText();

    KorvoServerAds& ads = Switch();
    FetchLog log;
    const std::vector<XmlNode> counts = KorvoWeb::SelectEntries(*parsed.doc, "games/count", "fuzz.xml", log);
    const std::vector<XmlNode> games = KorvoWeb::SelectEntries(*parsed.doc, "games/game", "fuzz.xml", log);
    Check(counts.size() <= KorvoWeb::kMaxEntries && games.size() <= KorvoWeb::kMaxEntries, "too many entries selected");
    KorvoServerAds::ResetPickGame();
    try {
        ads.ProcessGamesCount(counts);
        ads.ProcessGames(games);
    } catch (const std::exception&) {
        // an unreadable id ends the pass, as in the game
    }

    double pickGame = 0;
    std::string link, promoText, thumbURL;
    long pictures = 0;
    for (int fetch = 0; fetch < 3; ++fetch) {
        try {
            KorvoWeb::PickNextGame(ads, games, {pickGame, 3, link, promoText, thumbURL}, {"own app", "all own app"},
                                   log, [&] { ++pictures; });
        } catch (const std::exception&) {
        }
    }
    Check(pictures <= 3 * static_cast<long>(KorvoWeb::kMaxEntries), "more pictures than entries examined");
    log.End(ads);
    // The ad switch's fetch log and this one: each at most its lines and the one counting the rest.
    Check(static_cast<long>(Log::Lines().size()) + Log::Dropped() <= 2 * (FetchLog::kMaxLines + 1) + 2,
          "a document wrote more log lines than a fetch may");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    const std::string text(reinterpret_cast<const char*>(data), size);
    ReadDocument(text);
    const size_t bar = text.find('|');
    if (size <= 64 && bar != std::string::npos && text.find('|', bar + 1) == std::string::npos) {
        const std::string open = text.substr(0, bar), close = text.substr(bar + 1);
        std::string deep = "<games><game id=\"1\"><Link>x</Link><thumbURL>";
        deep.reserve(deep.size() + kDepth * (open.size() + close.size()) + 64);
        for (int i = 0; i < kDepth; ++i) deep += open;
        for (int i = 0; i < kDepth; ++i) deep += close;
        ReadDocument(deep + "</thumbURL></game></games>");
    }
    fuzz::ResetWorld();
    return 0;
}
