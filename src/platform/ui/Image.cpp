/*
 * Clamps the fill amount on both read and write, and registers the image's fields together with
 * the range rules they must meet.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace bm {

void Image::Bind(TypeBuilder<Image>& t) {
    // No range check here: a loaded value of 1.5 is accepted and Fill() reads it as 1.
    FIELD(t, fill);
    FIELD(t, fillMethod);
    FIELD(t, texture);
    FIELD(t, cornerRadius);
    FIELD(t, shadow);
    FIELD(t, gradient);
    t.Check("cornerRadius", "must not be negative", [](const Image& x) { return x.cornerRadius >= 0; });
    t.Check("shadow", "must not be negative", [](const Image& x) { return x.shadow >= 0; });
    t.Check("gradient", "must lie in 0..1", [](const Image& x) { return x.gradient >= 0 && x.gradient <= 1; });
}

float Image::Fill() const { return std::clamp(fill, 0.0f, 1.0f); }

void Image::SetFill(float amount) { fill = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace bm
