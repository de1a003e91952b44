#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace bm {

void Image::Bind(TypeBuilder<Image>& t) {
    FIELD(t, fillAmount);
    FIELD(t, fillMethod);
    FIELD(t, texture);
}

float Image::FillAmount() const { return std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace bm
