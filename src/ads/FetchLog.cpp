/*
 * Caps a fetch's log output: information and error lines pass through Admit and draw on one shared
 * allowance.
 */
#include "ads/FetchLog.h"

#include "ads/KorvoWeb.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace bm {

void FetchLog::Begin() {
    written_ = 0;
    leftOut_ = 0;
}

bool FetchLog::Admit() {
    if (written_ < kMaxLines) {
        ++written_;
        return true;
    }
    ++leftOut_;
    return false;
}

void FetchLog::Info(std::string_view message) {
    if (Admit()) Log::Info(message);
}

void FetchLog::Error(const Component& component, const std::string& what) {
    if (Admit()) KorvoWeb::LogError(component, what);
}

void FetchLog::End(const Component& component) {
    // Written past Admit, since the allowance is already spent here. With 53 lines, 50 are written
    // and this one reports 3.
    if (leftOut_ > 0)
        KorvoWeb::LogError(component, std::to_string(leftOut_) + " more log lines of this document left out (at most " +
                                          std::to_string(kMaxLines) + " a fetch)");
    Begin();
}

}  // namespace bm
