#pragma once
#include "platform/core/Component.h"

namespace bm {

/// The maker's cross-promotion interstitial, copied by the ad mediator at start-up and shown when
/// an ad break reaches its entry.
class CrossPromo : public Component {
public:
    static void Bind(TypeBuilder<CrossPromo>& t);

    /// Shows the prepared interstitial (nothing yet when no promotion has been fetched).
    void showKorvoAds();
};

}  // namespace bm
