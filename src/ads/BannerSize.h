#pragma once
#include "platform/core/EnumNames.h"

namespace bm {

/// AdMob's predefined banner sizes, numbered as configured.
enum class BannerSize : int { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };
BM_ENUM_NAMES(BannerSize, "Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner");

}  // namespace bm
