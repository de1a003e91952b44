#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ads/PromoFeed.h"
#include "platform/core/Component.h"
#include "platform/net/XmlDocument.h"

namespace bm {

class Image;
class Routine;
class WebDownload;

/// The cross-promotion icon: a small picture of another of the maker's games placed by the scene.
/// It fetches its promotion document when it starts, shows itself once the picked game's picture
/// has arrived whole, and opens that game's store page when tapped (then fetches the next game).
class PromoIcon2 : public Component {
public:
    static void Bind(TypeBuilder<PromoIcon2>& t);

    Ref<Image> promoImage;  ///< shows the picked game's icon

    void Started() override;
    void Removed() override;

    /// Opens the promoted game's store page and fetches the next game of the rotation.
    void goPromoGame();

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
    void AskPicture();                             // the picked game's icon, when one of the places in flight is free
    void ShowPicture(const WebDownload& picture);  // a finished icon download, shown when it is whole

    std::string promoText, thumbURL, link;
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    int countAds = 3;
    static inline double pickGame = 0;
    std::string pictureName;       // texture name under which the shown icon is provided
    PromoFeed feed{"Korvo icon"};  // the document's fetches and the icon downloads
};

}  // namespace bm
