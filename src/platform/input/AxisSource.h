#pragma once
#include <string_view>

namespace bm {

/// An on-screen control that can hold named axes. When several hold the same axis, the one
/// that took hold last (largest `holdStamp`) wins.
class AxisSource {
public:
    virtual ~AxisSource() = default;
    /// True when the control holds `axis` now, with its value in `value`.
    virtual bool ReadAxis(std::string_view axis, float& value) const = 0;
    /// When the control last took hold (from Input::NextHoldStamp).
    unsigned long holdStamp = 0;
};

}  // namespace bm
