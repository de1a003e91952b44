#pragma once
#include "platform/core/EnumNames.h"

namespace bm {

/// One ad source of an ad break. The numbering is part of the configuration data.
enum class AdNetwork : int {
    EMPTY = 0,                ///< no ad; a break that reaches it ends as if an ad had been shown
    ADMOBINTERSTITIAL = 1,    ///< AdMob interstitial
    KORVOINTERSTITIAL = 2,    ///< the maker's own cross-promotion interstitial
    ADMOBREWARDEDVIDEO = 3,   ///< AdMob rewarded video
    OstrelVideo = 4,          ///< engine vendor's video ad, placement "video"
    OstrelRewardedVideo = 5,  ///< engine vendor's rewarded video, placement "rewardedVideo"
    FBInterstitial = 6,       ///< Audience Network interstitial
    FBRewardedVideo = 7,      ///< Audience Network rewarded video
};
BM_ENUM_NAMES(AdNetwork, "EMPTY", "ADMOBINTERSTITIAL", "KORVOINTERSTITIAL", "ADMOBREWARDEDVIDEO", "OstrelVideo",
              "OstrelRewardedVideo", "FBInterstitial", "FBRewardedVideo");

}  // namespace bm
