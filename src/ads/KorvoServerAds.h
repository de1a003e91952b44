#pragma once
#include <string>
#include <vector>

#include "ads/FetchLog.h"
#include "platform/core/Component.h"
#include "platform/net/XmlDocument.h"

namespace bm {

class Routine;

/// Asks the maker's web server once per run whether ads are enabled for this app: downloads the
/// settings document when its object starts and publishes the answer in `adsEnabling`. Trouble on
/// the way leans towards ads on.
class KorvoServerAds : public Component {
public:
    static void Bind(TypeBuilder<KorvoServerAds>& t);

    /// The registered component; when none is registered, the first one found in the loaded scenes
    /// (kept across scene changes from then on). Null when there is none.
    static Ref<KorvoServerAds> Instance();

    bool adsEnabling = false;  ///< true: ads are enabled for this app (valid once the fetch has finished)

    void Created() override;
    void Started() override;

    /// First pass over the document: the number of entries to examine. Reads at most
    /// KorvoWeb::kMaxEntries of `nodes`, as the second pass does.
    void ProcessGamesCount(const std::vector<XmlNode>& nodes);
    /// Second pass: the entries, until the first one for this app decides. Throws on an entry
    /// whose id cannot be read.
    void ProcessGames(const std::vector<XmlNode>& nodes);

    /// Position counter of the run (tests read it).
    static double PickGame() { return pickGame; }
    /// Starts a new run's counter (tests).
    static void ResetPickGame() { pickGame = 0; }

private:
    Routine Fetch();

    static inline Ref<KorvoServerAds> _instance;
    std::string promoText;
    std::string adsValue;
    std::string crossPromoXMLUrlIOS, crossPromoXMLUrlWeb, crossPromoXMLUrlAndroid;
    int countAds = 3;
    static inline double pickGame = 0;
    FetchLog fetchLog;  // the lines of the fetch being read
};

}  // namespace bm
