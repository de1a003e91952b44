#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/PromoFeed.h"
#include "platform/core/Component.h"
#include "platform/net/XmlDocument.h"

namespace bm {

class Canvas;
class Image;
class Routine;
class Text;
class WebDownload;

/// The maker's cross-promotion interstitial: a panel drawn above all other UI with another game's
/// title and picture, a button to its store page and a close button. It lives in the template the
/// ad mediator copies at start-up, fetches its promotion document when it starts and is shown when
/// an ad break reaches its entry. Each fetch picks the next game of the rotation.
class CrossPromo : public Component {
public:
    static void Bind(TypeBuilder<CrossPromo>& t);

    std::string crossPromoXMLUrlIOS;      ///< document path on the maker's web host, iOS
    std::string crossPromoXMLUrlWeb;      ///< document path on the maker's web host, other platforms
    std::string crossPromoXMLUrlAndroid;  ///< document path on the maker's web host, Android
    Ref<Text> txtTitle;                   ///< title; the scene's "_t8t_title" when not set
    Ref<Image> imgPromo512;               ///< picture; the scene's "_promo512" when not set

    void Started() override;
    void Removed() override;

    /// Shows the prepared interstitial; throws when no picture download was ever started.
    void showKorvoAds();
    /// Opens the promoted game's store page and closes the panel.
    void goPromoGame();
    /// Hides the panel and fetches the next game of the rotation.
    void closePromoGame();
    /// Starts a new fetch.
    void requestKorvoAds();

    /// First pass over the document: the rotation length. Throws on an unreadable id.
    void ProcessGamesCount(const std::vector<XmlNode>& nodes);
    /// Second pass: advances the rotation and picks the game at its position. Throws on an
    /// unreadable id.
    void ProcessGames(const std::vector<XmlNode>& nodes);

    /// Rotation position of the run (tests read it).
    static double PickGame() { return pickGame; }
    /// Starts a new run's rotation (tests).
    static void ResetPickGame() { pickGame = 0; }

private:
    Routine Fetch();
    std::string Prepare();  // a fetch's first step: finds the panel's parts, hides it, gives the address
    void AskPicture();      // the picked game's picture, when one of the places in flight is free

    std::string promoText, thumbURL, link;
    int countAds = 3;
    static inline double pickGame = 0;
    std::shared_ptr<WebDownload> www;
    Ref<Canvas> thisCanv;
    bool network = false;
    std::string pictureName;               // texture name under which the shown picture is provided
    PromoFeed feed{"Korvo Interstitial"};  // the document's fetches and the picture downloads
};

}  // namespace bm
