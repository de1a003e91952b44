#pragma once
#include <deque>
#include <memory>

namespace bm {

/// How often one component downloads its document: at most kPerMinute downloads in any
/// kWindowSeconds of unscaled time. A fetch over the bound waits for its turn, and fetches asked
/// for while one waits are that one fetch: it downloads the newest document for all of them.
class DownloadPace {
public:
    static constexpr int kPerMinute = 10;         ///< document downloads of one component a minute at most
    static constexpr double kWindowSeconds = 60;  ///< the minute, in seconds of unscaled time

    /// True, and counted, when a download may start at `now` (seconds of unscaled time).
    bool Take(double now);
    /// A token for a fetch about to wait for its turn, to hold while it waits; nullptr when another
    /// fetch already waits.
    std::shared_ptr<void> Wait();

private:
    std::deque<double> starts_;    // unscaled times of the downloads of the last window, oldest first
    std::weak_ptr<void> waiting_;  // the token of the fetch that waits
};

}  // namespace bm
