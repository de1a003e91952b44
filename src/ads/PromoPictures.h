#pragma once
#include <memory>
#include <string>

namespace bm {

/// The picture downloads of one cross-promotion component. At most kMaxInFlight run at once; a
/// picture asked for while they are all busy waits for a free place, and one asked for while
/// another already waits takes that one's place. A document whose every entry sits at the picked
/// position so starts a few downloads, not one per entry, and the entry read last is still the
/// one whose picture comes last.
class PromoPictures {
public:
    static constexpr int kMaxInFlight = 2;  ///< picture downloads of one component running at once

    /// What a picture routine downloads, and its place among those in flight (given back when the
    /// ticket is dropped, also when the routine is ended early).
    struct Ticket {
        std::string url;
        std::string title;
        std::shared_ptr<void> place;
    };

    /// Asks for the picture at `url`, of the game titled `title`. Returns a claim to start a
    /// picture routine with (the routine holds it until it takes its ticket); nullptr when a
    /// routine already waits, which will now take this picture instead of the one it waited for.
    std::shared_ptr<void> Ask(std::string url, std::string title);
    /// True when a picture download may start now.
    bool Free() const;
    /// The picture asked for last, with a place among those in flight.
    Ticket Take();
    /// Pictures that a newer one replaced before they started, since the last call.
    long TakeReplaced();

private:
    std::shared_ptr<char> places_ = std::make_shared<char>();  // one copy a download in flight
    std::weak_ptr<void> waiting_;                              // the claim of the routine that waits
    std::string url_, title_;
    long replaced_ = 0;
};

}  // namespace bm
