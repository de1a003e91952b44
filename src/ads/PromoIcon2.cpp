/*
 * Shows the icon of the next game in a rotation and opens its link on request. Started sets the
 * addresses and begins a fetch; the feed calls ProcessGamesCount, then ProcessGames, which asks
 * for a picture, and ShowPicture publishes it as a named texture and reveals the icon. goPromoGame
 * starts the cycle again. The rotation position is static, so all icons advance the same one,
 * while the texts and the link belong to each object.
 */
#include "ads/PromoIcon2.h"

#include <algorithm>
#include <stdexcept>

#include "ads/KorvoWeb.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/net/WebDownload.h"
#include "platform/render/Texture.h"
#include "platform/time/Routine.h"
#include "platform/ui/GroupAlpha.h"
#include "platform/ui/Image.h"

namespace bm {

namespace {
constexpr const char* kAndroidDocument = "/korvoworksads/kw_android_icon2.xml";
constexpr const char* kIosDocument = "/korvoworksads/kw_ios_icon2.xml";

// Does nothing when the object or its GroupAlpha is missing.
void SetAlpha(GameObject* go, float alpha) {
    if (auto* g = go ? go->Find<GroupAlpha>() : nullptr) g->alpha = alpha;
}
}  // namespace

void PromoIcon2::Bind(TypeBuilder<PromoIcon2>& t) {
    FIELD(t, promoImage);
    STATE(t, promoText);
    STATE(t, thumbURL);
    STATE(t, link);
    STATE(t, crossPromoXMLUrlIOS);
    STATE(t, crossPromoXMLUrlWeb);
    STATE(t, crossPromoXMLUrlAndroid);
    STATE(t, countAds);
    CALL(t, goPromoGame);
}

void PromoIcon2::Started() {
    // The addresses must be set before the routine starts, because the fetch chooses among them.
    crossPromoXMLUrlAndroid = KorvoWeb::OnHost(kAndroidDocument);
    crossPromoXMLUrlIOS = KorvoWeb::OnHost(kIosDocument);
    crossPromoXMLUrlWeb = KorvoWeb::OnHost(kAndroidDocument);
    StartRoutine(Fetch());
}

void PromoIcon2::Removed() {
    if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
}

Routine PromoIcon2::Fetch() {
    return feed.Fetch(
        *this,
        [this] {
            // Hidden at the start of every fetch, so a failed download, parse or picture leaves no
            // icon of the former game on view.
            SetAlpha(gameObject(), 0);
            return KorvoWeb::ForPlatform(crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
        },
        [this](const std::vector<XmlNode>& n) { ProcessGamesCount(n); },
        [this](const std::vector<XmlNode>& n) { ProcessGames(n); });
}

void PromoIcon2::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
    const size_t examined = std::min(nodes.size(), KorvoWeb::kMaxEntries);
    // The last entry wins. Without any entry countAds keeps its former value, 3 at first; an
    // unreadable id throws and keeps what was read before it.
    for (size_t i = 0; i < examined; ++i) countAds = KorvoWeb::ReadId(nodes[i]);
}

void PromoIcon2::ProcessGames(const std::vector<XmlNode>& nodes) {
    // countAds goes in as a copy, the other four as references, so the count pass must have
    // finished before this call.
    KorvoWeb::PickNextGame(
        *this, nodes, {pickGame, countAds, link, promoText, thumbURL},
        {"korvo icon name matched", "Korvo icon: every game of the rotation is this app; nothing to promote"},
        feed.fetchLog, [this] { AskPicture(); });
}

void PromoIcon2::AskPicture() {
    feed.AskPicture(*this, thumbURL, promoText, {},
                    [this](const std::shared_ptr<WebDownload>& picture) { ShowPicture(*picture); });
}

void PromoIcon2::ShowPicture(const WebDownload& picture) {
    // Only a whole picture is shown; a failed one leaves the icon hidden.
    if (picture.progress() != 1.0f || !picture.texture()) {
        if (!picture.error().empty()) Log::Warning("Korvo icon: picture " + picture.url() + ": " + picture.error());
        return;
    }
    if (promoImage) {
        // The former picture's name is given up before the new one is taken, so an icon holds at
        // most one provided texture.
        if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
        // The counter is shared by all icons, so each picture gets a name of its own:
        // "korvo-promo/icon-1", then "korvo-promo/icon-2", whichever icon shows it.
        static int shown = 0;
        pictureName = "korvo-promo/icon-" + std::to_string(++shown);
        Texture::Provide(pictureName, picture.texture());
        promoImage->texture = AssetRef{pictureName};
    }
    SetAlpha(gameObject(), 1);
}

void PromoIcon2::goPromoGame() {
    // The link is opened before the new fetch, which overwrites it with the next game's.
    Device::OpenAddress(link);
    StartRoutine(Fetch());
}

}  // namespace bm
