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
#include "platform/time/Time.h"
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
    StartRoutine(Fetch());
}

void PromoIcon2::Removed() {
    if (!pictureName.empty()) Texture::Provide(pictureName, nullptr);
}

Routine PromoIcon2::Fetch() {
    SetAlpha(gameObject(), 0);
    const std::string url = KorvoWeb::ForPlatform(crossPromoXMLUrlAndroid, crossPromoXMLUrlIOS, crossPromoXMLUrlWeb);
    if (!pace.Take(Time::unscaledTime)) {
        std::shared_ptr<void> turn = pace.Wait();
        if (!turn) co_return;  // the fetch that already waits downloads the newest document for this one too
        Log::Info("Korvo icon: " + std::to_string(DownloadPace::kPerMinute) +
                  " document downloads in the last minute; the next one waits its turn");
        WaitUntil free{[this] { return pace.Take(Time::unscaledTime); }};
        co_await free;
    }
    std::shared_ptr<WebDownload> doc = WebDownload::Start(url);
    WaitUntil finished{[doc] { return doc->Finished(); }};  // named: GCC 12 mishandles a temporary awaiter here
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
    fetchLog.Begin();
    try {
        ProcessGamesCount(KorvoWeb::SelectEntries(*parsed.doc, "games/count", url, fetchLog));
    } catch (const std::exception& e) {
        fetchLog.Error(*this, url + ": " + e.what());
    }
    try {
        ProcessGames(KorvoWeb::SelectEntries(*parsed.doc, "games/game", url, fetchLog));
    } catch (const std::exception& e) {
        fetchLog.Error(*this, url + ": " + e.what());
    }
    if (long replaced = pictures.TakeReplaced())
        fetchLog.Info("Korvo icon: " + std::to_string(replaced) + " pictures of this document not downloaded (" +
                      std::to_string(PromoPictures::kMaxInFlight) + " download at once, the newest waits)");
    fetchLog.End(*this);
}

void PromoIcon2::ProcessGamesCount(const std::vector<XmlNode>& nodes) {
    const size_t examined = std::min(nodes.size(), KorvoWeb::kMaxEntries);
    for (size_t i = 0; i < examined; ++i) countAds = KorvoWeb::ReadId(nodes[i]);
}

void PromoIcon2::ProcessGames(const std::vector<XmlNode>& nodes) {
    KorvoWeb::PickNextGame(
        *this, nodes, {pickGame, countAds, link, promoText, thumbURL},
        {"korvo icon name matched", "Korvo icon: every game of the rotation is this app; nothing to promote"}, fetchLog,
        [this] { AskPicture(); });
}

void PromoIcon2::AskPicture() {
    if (std::shared_ptr<void> claim = pictures.Ask(thumbURL, promoText)) StartRoutine(ImageRoutine(std::move(claim)));
}

Routine PromoIcon2::ImageRoutine(std::shared_ptr<void> claim) {
    if (!pictures.Free()) {
        WaitUntil place{[this] { return pictures.Free(); }};  // named: GCC 12 mishandles a temporary awaiter here
        co_await place;
    }
    PromoPictures::Ticket ticket = pictures.Take();
    std::shared_ptr<WebDownload> picture = WebDownload::StartImage(ticket.url);
    WaitUntil finished{[picture] { return picture->Finished(); }};  // named: GCC 12 mishandles a temporary awaiter here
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
    Device::OpenAddress(link);
    StartRoutine(Fetch());
}

}  // namespace bm
