/*
 * Downloads one XML document and boils its entries down to a single yes or no about ads for this
 * app. Created sets the addresses and settles which copy is in charge, and Started lets only that
 * copy run Fetch. Fetch reads the count before the entries because ProcessGames relies on
 * countAds. The pickGame counter is static, so it outlives the component and keeps its value until
 * ResetPickGame.
 */
#include "ads/KorvoServerAds.h"

#include <algorithm>
#include <stdexcept>

#include "ads/KorvoWeb.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/net/WebDownload.h"
#include "platform/time/Routine.h"

namespace bm {

namespace {
constexpr const char* kSettingsDocument = "/korvoworksads/kw_ios_ads_settings.xml";

}  // namespace

void KorvoServerAds::Bind(TypeBuilder<KorvoServerAds>& t) {
    FIELD(t, adsEnabling);
    STATE(t, promoText);
    STATE(t, adsValue);
    STATE(t, crossPromoXMLUrlIOS);
    STATE(t, crossPromoXMLUrlWeb);
    STATE(t, crossPromoXMLUrlAndroid);
    STATE(t, countAds);
}

Ref<KorvoServerAds> KorvoServerAds::Instance() {
    if (!_instance) {
        if (KorvoServerAds* found = World::Get().FindInScenes<KorvoServerAds>()) {
            _instance = found;
            if (GameObject* go = found->gameObject(); go && !go->parent()) World::Get().DontDestroyOnLoad(go);
        }
    }
    return _instance;
}

void KorvoServerAds::Created() {
    // One document serves every platform.
    crossPromoXMLUrlIOS = crossPromoXMLUrlWeb = crossPromoXMLUrlAndroid = KorvoWeb::OnHost(kSettingsDocument);
    if (!_instance) {
        _instance = this;
    } else if (_instance.Get() != this) {
        Destroy(gameObject());
    }
}

void KorvoServerAds::Started() {
    if (_instance.Get() != this) return;
    StartRoutine(Fetch());
}

Routine KorvoServerAds::Fetch() {
    const std::string url = KorvoWeb::ForPlatform(crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    std::shared_ptr<WebDownload> www = WebDownload::Start(url);
    // The lambda holds its own shared_ptr, which keeps the download alive while the routine is
    // suspended.
    WaitUntil finished{[www] { return www->Finished(); }};  // named: GCC 12 mishandles a temporary awaiter here
    co_await finished;
    if (!www->error().empty()) {
        Log::Info("Korvo icon ERROR: " + www->error());
        adsEnabling = true;
        co_return;
    }
    XmlDocument::Result parsed = XmlDocument::Parse(www->text(), url);
    if (!parsed) {
        KorvoWeb::LogError(*this, parsed.error);
        co_return;
    }
    fetchLog.Begin();
    // An exception from either pass ends the reading but still reaches End below, so each Begin
    // here gets its End.
    try {
        ProcessGamesCount(KorvoWeb::SelectEntries(*parsed.doc, "games/count", url, fetchLog));
        ProcessGames(KorvoWeb::SelectEntries(*parsed.doc, "games/game", url, fetchLog));
    } catch (const std::exception& e) {
        fetchLog.Error(*this, url + ": " + e.what());
    }
    fetchLog.End(*this);
}

void KorvoServerAds::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
    const size_t examined = std::min(nodes.size(), KorvoWeb::kMaxEntries);
    for (size_t i = 0; i < examined; ++i) {
        try {
            // With several readable count nodes, the last one examined wins.
            countAds = KorvoWeb::ReadId(nodes[i]);
        } catch (const std::exception& e) {
            fetchLog.Error(*this, e.what());
            fetchLog.Info("There is some error in ID so enabling by default");
            adsEnabling = true;
        }
    }
}

void KorvoServerAds::ProcessGames(const std::vector<XmlNode>& nodes) {
    const std::string bundleIdentifier = KorvoWeb::PackageId();
    const size_t examined = std::min(nodes.size(), KorvoWeb::kMaxEntries);
    for (size_t i = 0; i < examined; ++i) {
        const XmlNode& node = nodes[i];
        // The counter climbs once per entry up to countAds. From 0 with countAds 3, the first
        // three entries are compared with 1, 2 and 3, and later ones with 3 again. An entry is
        // considered only if its id equals that number.
        if (pickGame < countAds)
            pickGame += 1;
        else
            fetchLog.Info("Korvo Server ads search completed");
        if (KorvoWeb::ReadId(node) != pickGame) continue;
        try {
            promoText = KorvoWeb::ChildText(node, "bundleId");
        } catch (const std::exception& e) {
            fetchLog.Error(*this, e.what());
            fetchLog.Info("There is some error in BundleID so enabling by default");
            adsEnabling = true;
        }
        if (promoText != bundleIdentifier) {
            // Provisional: if no later entry matches this app, ads stay on.
            adsEnabling = true;
            continue;
        }
        fetchLog.Info("Bundle Identifier matched");
        try {
            adsValue = KorvoWeb::ChildText(node, "adsEnabled");
        } catch (const std::exception& e) {
            fetchLog.Error(*this, e.what());
            fetchLog.Info("There is some error in ADSEnabled tag so enabling by default");
            adsEnabling = true;
        }
        // Only the exact text "false" turns ads off; "False" or "0" leaves them on.
        adsEnabling = adsValue != "false";
        return;
    }
}

}  // namespace bm
