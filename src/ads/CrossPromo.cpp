/*
 * Runs a repeating cycle for one promotion panel: fetch, show, close, fetch again. Starting,
 * closing and an explicit request each launch Fetch, which gives PromoFeed its steps: Prepare
 * hides the panel and returns the address, two passes over the document read the rotation length
 * and pick a game, and AskPicture requests that game's picture. The results wait in members until
 * showKorvoAds, which opens the panel only when the download has finished with a texture.
 */
#include "ads/CrossPromo.h"

#include <algorithm>
#include <stdexcept>

#include "ads/KorvoWeb.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/WebDownload.h"
#include "platform/render/Texture.h"
#include "platform/time/Routine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bm {

namespace {
constexpr const char* kDocument = "/korvoworksads/kw_android_interstitial.xml";

void SetAlpha(GameObject* go, float alpha) {
    if (auto* g = go ? go->Find<GroupAlpha>() : nullptr) g->alpha = alpha;
}
}  // namespace

void CrossPromo::Bind(TypeBuilder<CrossPromo>& t) {
    FIELD(t, crossPromoXMLUrlIOS);
    FIELD(t, crossPromoXMLUrlWeb);
    FIELD(t, crossPromoXMLUrlAndroid);
    FIELD(t, txtTitle);
    FIELD(t, imgPromo512);
    STATE(t, promoText);
    STATE(t, thumbURL);
    STATE(t, link);
    STATE(t, countAds);
    STATE(t, thisCanv);
    STATE(t, network);
    CALL(t, showKorvoAds);
    CALL(t, goPromoGame);
    CALL(t, closePromoGame);
    CALL(t, requestKorvoAds);
}

void CrossPromo::Started() {
    // The three addresses default to the one document every platform uses.
    for (std::string* url : {&crossPromoXMLUrlIOS, &crossPromoXMLUrlWeb, &crossPromoXMLUrlAndroid})
        if (url->empty()) *url = kDocument;
    StartRoutine(Fetch());
}

// Withdraws the texture name provided by the last showing, which would otherwise outlive this
// component.
void CrossPromo::Removed() {
    if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
}

Routine CrossPromo::Fetch() {
    return feed.Fetch(
        *this, [this] { return Prepare(); }, [this](const std::vector<XmlNode>& n) { ProcessGamesCount(n); },
        [this](const std::vector<XmlNode>& n) { ProcessGames(n); }, [this] { network = true; });
}

std::string CrossPromo::Prepare() {
    GameObject* parent = gameObject()->parent();
    thisCanv = parent ? parent->Find<Canvas>() : nullptr;
    // A missing part is logged and does not stop the fetch; later code tests both references
    // before using them. A missing title also skips the search for the picture, and the next fetch
    // looks again.
    try {
        if (!txtTitle) {
            GameObject* g = World::Get().FindByName("_t8t_title");
            txtTitle = g ? g->Find<Text>() : nullptr;
            if (!txtTitle) throw std::runtime_error("txtTitle is not set and there is no \"_t8t_title\" with a Text");
        }
        if (!imgPromo512) {
            GameObject* g = World::Get().FindByName("_promo512");
            imgPromo512 = g ? g->Find<Image>() : nullptr;
            if (!imgPromo512)
                throw std::runtime_error("imgPromo512 is not set and there is no \"_promo512\" with an Image");
        }
    } catch (const std::exception& e) {
        KorvoWeb::LogError(*this, e.what());
    }
    // Equality counts too, so a tie also moves this canvas up: starting at 0, a canvas at 3 raises
    // it to 4, and a later one at 5 raises it to 6.
    if (Canvas* mine = thisCanv.Get()) {
        // Draw above every other layer of the game.
        for (Canvas* other : World::Get().FindAllInScenes<Canvas>())
            if (mine->drawOrder <= other->drawOrder) mine->drawOrder = other->drawOrder + 1;
        mine->SetEnabled(false);
    } else {
        KorvoWeb::LogError(*this, "the parent object carries no Canvas");
    }
    SetAlpha(gameObject(), 0);
    return KorvoWeb::OnHost(KorvoWeb::ForPlatform(crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb));
}

void CrossPromo::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
    const size_t examined = std::min(nodes.size(), KorvoWeb::kMaxEntries);
    // Each id overwrites the one before, so the last examined entry gives the length: ids 1, 2, 3
    // leave 3. An empty list keeps the previous value.
    for (size_t i = 0; i < examined; ++i) countAds = KorvoWeb::ReadId(nodes[i]);
}

void CrossPromo::ProcessGames(const std::vector<XmlNode>& nodes) {
    KorvoWeb::PickNextGame(
        *this, nodes, {pickGame, countAds, link, promoText, thumbURL},
        {"name matched intersitial", "Korvo Interstitial: every game of the rotation is this app; nothing to promote"},
        feed.fetchLog, [this] { AskPicture(); });
}

void CrossPromo::AskPicture() {
    feed.AskPicture(*this, thumbURL, promoText,
                    [this](const std::shared_ptr<WebDownload>& picture, const std::string& title) {
                        www = picture;
                        if (txtTitle) txtTitle->text = title;
                    },
                    {});
}

void CrossPromo::showKorvoAds() {
    // Record holds a reference to this flag and writes it in its destructor, so the early returns
    // and the throw are recorded as not shown. Only the last line sets it to true.
    bool shown = false;
    struct Record {
        bool& shown;
        ~Record() {
            ServiceLog::Record("ads",
                               {{"network", "korvo"}, {"format", "interstitial"}, {"event", "show"}, {"shown", shown}});
        }
    } record{shown};
    // Set by the last callback given to the feed; until then a show request ends here without a
    // log line.
    if (!network) return;
    if (!www) throw std::runtime_error("NullReferenceException: CrossPromo has no picture download (www)");
    if (!www->Finished()) {
        Log::Info("Korvo Int: no ads available");
        return;
    }
    if (!www->texture()) {
        // A finished download without a picture (an error page, a file that is not an image) is
        // no ad to show either.
        Log::Info("Korvo Int: no ads available");
        Log::Warning("Korvo Interstitial: picture " + www->url() + ": " + www->error());
        return;
    }
    if (thisCanv) thisCanv->SetEnabled(true);
    if (imgPromo512) {
        // The previous picture's name is withdrawn before a new one is provided, so this component
        // keeps at most one.
        if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
        // This counter hides the outer flag within the block. It is shared by all instances, so
        // names do not repeat: interstitial-1, then interstitial-2.
        static int shown = 0;
        pictureName = "korvo-promo/interstitial-" + std::to_string(++shown);
        Texture::Provide(pictureName, www->texture());
        imgPromo512->texture = AssetRef{pictureName};
    }
    SetAlpha(gameObject(), 1);
    shown = true;
}

void CrossPromo::goPromoGame() {
    // The link is used before closing, because closing starts a fetch that can replace it with the
    // next game's.
    Device::OpenAddress(link);
    closePromoGame();
}

void CrossPromo::closePromoGame() {
    SetAlpha(gameObject(), 0);
    if (thisCanv) thisCanv->SetEnabled(false);
    StartRoutine(Fetch());
}

void CrossPromo::requestKorvoAds() { StartRoutine(Fetch()); }

}  // namespace bm
