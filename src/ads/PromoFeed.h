#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/DownloadPace.h"
#include "ads/FetchLog.h"
#include "ads/PromoPictures.h"

namespace bm {

class Component;
class Routine;
class WebDownload;
class XmlNode;

/// What the cross-promotion interstitial and icon (CrossPromo, PromoIcon2) share: the fetches of
/// a component's promotion document at its pace, read in two passes, and the downloads of the
/// pictures the document names. The component says where its document is, what the passes do and
/// what becomes of a picture; the feed's own log lines begin with its label ("Korvo icon").
class PromoFeed {
public:
    explicit PromoFeed(const char* label) : label_(label) {}

    /// One pass over the entries a path selects in the document.
    using Pass = std::function<void(const std::vector<XmlNode>&)>;
    /// A picture's download as it begins, with the promoted game's title.
    using PictureStarted = std::function<void(const std::shared_ptr<WebDownload>& picture, const std::string& title)>;
    /// A picture's download once it has finished, whole or not.
    using PictureArrived = std::function<void(const std::shared_ptr<WebDownload>& picture)>;

    /// A fetch of `owner`'s document, for `owner` to run. `start` runs first and gives the
    /// document's address; the download waits its turn when the pace asks, then `count` reads the
    /// "games/count" entries and `games` the "games/game" ones (an exception ends its pass and is
    /// written as the fetch's error). `read` runs once both passes did.
    Routine Fetch(Component& owner, std::function<std::string()> start, Pass count, Pass games,
                  std::function<void()> read = {});
    /// Asks for the picture at `url` of the game titled `title` and, unless a picture routine
    /// already waits (it takes this picture instead), starts one on `owner`: it waits for a place
    /// among the downloads in flight, then tells `started` and later `arrived` (either may be empty).
    void AskPicture(Component& owner, std::string url, std::string title, PictureStarted started,
                    PictureArrived arrived);

    FetchLog fetchLog;  ///< the lines of the fetch being read

private:
    Routine FetchPicture(std::shared_ptr<void> claim, PictureStarted started, PictureArrived arrived);

    const char* label_;
    PromoPictures pictures_;  // the picture downloads on their way
    DownloadPace pace_;       // how often the document is downloaded
};

}  // namespace bm
