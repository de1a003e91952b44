#pragma once
#include <optional>
#include <string_view>

namespace bm {

/// Easing curves for tweens. OutQuad is the default of every tween.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
};

/// Eased progress for t in [0, 1]; Evaluate(e, 0) == 0 and Evaluate(e, 1) == 1 for every curve.
float Evaluate(Ease ease, float t);
/// Name of an easing curve as written in data ("Linear", "OutQuad", ...).
std::string_view EaseName(Ease ease);
/// Easing curve by name, or nothing for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace bm
