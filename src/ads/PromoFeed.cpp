/*
 * Downloads a promotion document and the pictures it names as routines that wait without blocking
 * the frame. Fetch takes its turn from `pace_`, parses the document and hands its entries to the
 * two passes; a pass may call AskPicture, which starts FetchPicture under the limits kept by
 * `pictures_`. The waits capture `this`, so the feed must outlive its routines.
 */
#include "ads/PromoFeed.h"

#include "ads/KorvoWeb.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/net/WebDownload.h"
#include "platform/net/XmlDocument.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace bm {

Routine PromoFeed::Fetch(Component& owner, std::function<std::string()> start, Pass count, Pass games,
                         std::function<void()> read) {
    // Called before the pace is checked, so its side effects happen even when this fetch then
    // leaves the download to one already waiting.
    const std::string url = start();
    if (!pace_.Take(Time::unscaledTime)) {
        std::shared_ptr<void> turn = pace_.Wait();
        if (!turn) co_return;  // the fetch that already waits downloads the newest document for this one too
        Log::Info(std::string(label_) + ": " + std::to_string(DownloadPace::kPerMinute) +
                  " document downloads in the last minute; the next one waits its turn");
        WaitUntil free{[this] { return pace_.Take(Time::unscaledTime); }};
        co_await free;
    }
    std::shared_ptr<WebDownload> doc = WebDownload::Start(url);
    // The condition holds its own shared pointer, which keeps the download alive while it is
    // polled.
    WaitUntil finished{[doc] { return doc->Finished(); }};  // named: GCC 12 mishandles a temporary awaiter here
    co_await finished;
    if (!doc->error().empty()) {
        Log::Info(std::string(label_) + " ERROR: " + doc->error());
        co_return;
    }
    XmlDocument::Result parsed = XmlDocument::Parse(doc->text(), url);
    if (!parsed) {
        KorvoWeb::LogError(owner, parsed.error);
        co_return;
    }
    fetchLog.Begin();
    try {
        // The count pass goes first because the game pass may depend on the rotation length it
        // sets. Each pass has its own try block, so a bad count entry does not stop the games from
        // being read.
        count(KorvoWeb::SelectEntries(*parsed.doc, "games/count", url, fetchLog));
    } catch (const std::exception& e) {
        fetchLog.Error(owner, url + ": " + e.what());
    }
    try {
        games(KorvoWeb::SelectEntries(*parsed.doc, "games/game", url, fetchLog));
    } catch (const std::exception& e) {
        fetchLog.Error(owner, url + ": " + e.what());
    }
    // Read after the game pass, since that is where pictures are asked for and may replace one
    // another.
    if (long replaced = pictures_.TakeReplaced())
        fetchLog.Info(std::string(label_) + ": " + std::to_string(replaced) +
                      " pictures of this document not downloaded (" + std::to_string(PromoPictures::kMaxInFlight) +
                      " download at once, the newest waits)");
    fetchLog.End(owner);
    // Reached even when a pass threw, but not after a failed download or parse.
    if (read) read();
}

void PromoFeed::AskPicture(Component& owner, std::string url, std::string title, PictureStarted started,
                           PictureArrived arrived) {
    // Without a claim, the waiting routine takes the new address and title but keeps its own
    // callbacks; the ones given here are dropped.
    if (std::shared_ptr<void> claim = pictures_.Ask(std::move(url), std::move(title)))
        owner.StartRoutine(FetchPicture(std::move(claim), std::move(started), std::move(arrived)));
}

Routine PromoFeed::FetchPicture(std::shared_ptr<void> claim, PictureStarted started, PictureArrived arrived) {
    // `claim` lives in this routine's frame. If the routine is ended during the wait, the claim
    // expires and the next request can start a new routine.
    if (!pictures_.Free()) {
        WaitUntil place{[this] { return pictures_.Free(); }};  // named: GCC 12 mishandles a temporary awaiter here
        co_await place;
    }
    // The address is read only now, so a request made during the wait wins. The ticket keeps its
    // place until the routine ends, after `arrived` has run.
    PromoPictures::Ticket ticket = pictures_.Take();
    std::shared_ptr<WebDownload> picture = WebDownload::StartImage(ticket.url);
    if (started) started(picture, ticket.title);
    WaitUntil finished{[picture] { return picture->Finished(); }};  // named: GCC 12 mishandles a temporary awaiter here
    co_await finished;
    if (arrived) arrived(picture);
}

}  // namespace bm
