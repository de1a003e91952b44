#include "ads/PromoIcon2.h"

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
    crossPromoXMLUrlAndroid = KorvoWeb::OnHost(kAndroidDocument);
    crossPromoXMLUrlIOS = KorvoWeb::OnHost(kIosDocument);
    crossPromoXMLUrlWeb = KorvoWeb::OnHost(kAndroidDocument);
    Trigger();
}

void PromoIcon2::Removed() {
    if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
}

void PromoIcon2::Trigger() {
    restarts = 0;
    StartRoutine(Fetch());
}

Routine PromoIcon2::Fetch() {
    SetAlpha(gameObject(), 0);
    const std::string url = KorvoWeb::ForPlatform(crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    std::shared_ptr<WebDownload> doc = WebDownload::Start(url);
    WaitUntil finished{[doc] { return doc->isDone(); }};  // named: GCC 12 mishandles a temporary awaiter here
    co_await finished;
    if (!doc->error().empty()) {
        Log::Info("Korvo icon ERROR: " + doc->error());
        co_return;
    }
    XmlDocument::Result parsed = XmlDocument::Parse(doc->text(), url);
    if (!parsed) {
        KorvoWeb::LogError(*this, parsed.error);
        co_return;
    }
    try {
        ProcessGamesCount(parsed.doc->SelectNodes("games/count"));
    } catch (const std::exception& e) {
        KorvoWeb::LogError(*this, url + ": " + e.what());
    }
    try {
        ProcessGames(parsed.doc->SelectNodes("games/game"));
    } catch (const std::exception& e) {
        KorvoWeb::LogError(*this, url + ": " + e.what());
    }
}

void PromoIcon2::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
    for (const XmlNode& node : nodes) countAds = KorvoWeb::ReadId(node);
}

void PromoIcon2::ProcessGames(const std::vector<XmlNode>& nodes) {
    KorvoWeb::PickNextGame(
        *this, nodes, {pickGame, countAds, restarts, link, promoText, thumbURL},
        {"korvo icon name matched", "Korvo icon: every game of the rotation is this app; nothing to promote"},
        [this] { StartRoutine(ImageRoutine()); }, [this] { StartRoutine(Fetch()); });
}

Routine PromoIcon2::ImageRoutine() {
    std::shared_ptr<WebDownload> picture = WebDownload::StartImage(thumbURL);
    WaitUntil finished{[picture] { return picture->isDone(); }};  // named: GCC 12 mishandles a temporary awaiter here
    co_await finished;
    // Only a whole picture is shown; a failed one leaves the icon hidden.
    if (picture->progress() != 1.0f || !picture->texture()) {
        if (!picture->error().empty()) Log::Warning("Korvo icon: picture " + picture->url() + ": " + picture->error());
        co_return;
    }
    if (promoImage) {
        if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
        static int shown = 0;
        pictureName = "korvo-promo/icon-" + std::to_string(++shown);
        Texture::Provide(pictureName, picture->texture());
        promoImage->texture = AssetRef{pictureName};
    }
    SetAlpha(gameObject(), 1);
}

void PromoIcon2::goPromoGame() {
    Device::OpenURL(link);
    Trigger();
}

}  // namespace bm
