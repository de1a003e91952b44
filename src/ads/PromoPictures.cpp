/*
 * Holds the newest picture request and counts claims and places by shared pointer lifetime, so
 * dropping a routine frees what it held.
 */
#include "ads/PromoPictures.h"

namespace bm {

std::shared_ptr<void> PromoPictures::Ask(std::string url, std::string title) {
    url_ = std::move(url);
    title_ = std::move(title);
    if (!waiting_.expired()) {
        ++replaced_;
        return nullptr;
    }
    auto claim = std::make_shared<char>();
    waiting_ = claim;
    return claim;
}

// The member itself is one owner: with two tickets out use_count is 3, and 3 - 1 < 2 is false.
bool PromoPictures::Free() const { return places_.use_count() - 1 < kMaxInFlight; }

PromoPictures::Ticket PromoPictures::Take() {
    waiting_.reset();
    return {std::move(url_), std::move(title_), places_};
}

long PromoPictures::TakeReplaced() {
    const long n = replaced_;
    replaced_ = 0;
    return n;
}

}  // namespace bm
