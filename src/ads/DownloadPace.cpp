#include "ads/DownloadPace.h"

namespace bm {

bool DownloadPace::Take(double now) {
    // A clock that went back (a new run in the same process) starts the count over.
    if (!starts_.empty() && now < starts_.back()) starts_.clear();
    while (!starts_.empty() && starts_.front() <= now - kWindowSeconds) starts_.pop_front();
    if (starts_.size() >= static_cast<size_t>(kPerMinute)) return false;
    starts_.push_back(now);
    return true;
}

std::shared_ptr<void> DownloadPace::Wait() {
    if (!waiting_.expired()) return nullptr;
    auto token = std::make_shared<char>();
    waiting_ = token;
    return token;
}

}  // namespace bm
