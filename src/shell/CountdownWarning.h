#pragma once
#include "platform/core/Component.h"

namespace bm {

/// The warning as the level's countdown passes `seconds` left (when the timer's background
/// shakes): the "warning" sound on this object, once per countdown that had more time than that.
/// A countdown started with less time left has its ticks only.
class CountdownWarning : public Component {
public:
    static void Bind(TypeBuilder<CountdownWarning>& t);

    float seconds = 20;  ///< time left at which the warning sounds

    void Frame() override;

private:
    float before = 0;  // whole seconds left at the previous frame (0 while no countdown runs)
    int warnings = 0;  // warnings sounded
};

}  // namespace bm
