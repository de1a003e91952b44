/*
 * Counts painted floor tiles by watching their tags. The tile list is taken once at the start,
 * each frame looks for listed tiles that have lost the "Floor" tag, and the text and bar are
 * refreshed only when the count has grown.
 */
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
    floor.clear();
    if (!tiles) {
        Log::Info("PaintProgress on " + gameObject()->Path() + ": no tiles to count");
    } else {
        for (auto& child : tiles->gameObject()->children())
            if (child->HasTag("Floor")) floor.emplace_back(child.get());
    }
    // One flag per tile, index for index with `floor`; the two must stay the same length.
    done.assign(floor.size(), false);
    total = static_cast<int>(floor.size());
    painted = 0;
    Show();
}

void PaintProgress::Frame() {
    int now = painted;
    // A reference that has gone empty is skipped, so a tile removed before it was seen painted is
    // not counted.
    for (size_t i = 0; i < floor.size(); ++i)
        if (!done[i] && floor[i] && !floor[i]->HasTag("Floor")) {
            done[i] = true;  // a painted tile stays counted
            ++now;
        }
    if (now == painted) return;
    painted = now;
    Show();
}

void PaintProgress::Show() {
    // With 3 of 8 tiles painted the share is 0.375, shown as 37.5%; with no tiles it stays 0
    // instead of dividing by zero.
    const float share = total > 0 ? static_cast<float>(painted) / total : 0.0f;
    if (text) text->text = fmt::format("{:.1f}%", share * 100);
    if (fill) UITweens::Fill(fill.Get(), share, kFillSeconds);
}

}  // namespace bm
