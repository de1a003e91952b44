#include "ads/CrossPromo.h"

#include "platform/core/Reflect.h"
#include "platform/services/AdService.h"

namespace bm {

void CrossPromo::Bind(TypeBuilder<CrossPromo>& t) { CALL(t, showKorvoAds); }

void CrossPromo::showKorvoAds() { AdService::Show("korvo", "interstitial"); }

}  // namespace bm
