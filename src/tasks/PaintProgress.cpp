#include "tasks/PaintProgress.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace bm {

namespace {
constexpr float kFillSeconds = 0.5f;
}  // namespace

void PaintProgress::Bind(TypeBuilder<PaintProgress>& t) {
    FIELD(t, tiles);
    FIELD(t, text);
    FIELD(t, fill);
    STATE(t, total);
    STATE(t, painted);
}

void PaintProgress::Started() {
    total = 0;
    if (!tiles) {
        Log::Info("PaintProgress on " + gameObject()->Path() + ": no tiles to count");
    } else {
        for (auto& child : tiles->gameObject()->children()) total += child->HasTag("Floor");
    }
    painted = 0;
    Show();
}

void PaintProgress::Frame() {
    if (!tiles || total == 0) return;
    int untagged = 0;
    for (auto& child : tiles->gameObject()->children()) untagged += !child->HasTag("Floor");
    // The children that were never tiles stay untagged from the start.
    const int now = untagged - (static_cast<int>(tiles->gameObject()->children().size()) - total);
    if (now <= painted) return;  // the bar only grows
    painted = now;
    Show();
}

void PaintProgress::Show() {
    const float share = total > 0 ? static_cast<float>(painted) / total : 0.0f;
    if (text) text->text = fmt::format("{:.1f}%", share * 100);
    if (fill) UITweens::Fill(fill.Get(), share, kFillSeconds);
}

}  // namespace bm
