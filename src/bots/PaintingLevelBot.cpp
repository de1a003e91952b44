#include "bots/PaintingLevelBot.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
constexpr float kStrokeSpeed = 4;  // metres per second along a row
constexpr float kTipAhead = 0.9f;  // metres from the brush to a row's centres: its tip then lies on the row
constexpr float kPastRow = 1.2f;   // metres the stroke runs on beyond the row's outer tiles
}  // namespace

PaintingLevelBot::PaintingLevelBot(std::string level) : level_(std::move(level)) {}

void PaintingLevelBot::Step(float dt) {
    if (drag_.Active()) {
        if (drag_.Step(dt)) wait_ = 1.5f;
        return;
    }
    GameObject* brush = Find(level_ + "/Brush");
    GameObject* floor = Find(level_ + "/Floor");
    if (!brush || !brush->activeInTree() || !floor || Shown("Canvas/LevelComplete")) return;
    if ((wait_ -= dt) > 0) return;
    // The rows still to paint, read from the scene (z rounded to the decimetre, then its x extent).
    std::map<int, std::pair<float, float>> rows;
    for (auto& tile : floor->children()) {
        if (!tile->HasTag("Floor")) continue;
        Vector3 p = tile->transform()->position();
        auto [it, fresh] = rows.try_emplace(static_cast<int>(std::lround(p.z * 10)), p.x, p.x);
        it->second.first = std::min(it->second.first, p.x);
        it->second.second = std::max(it->second.second, p.x);
    }
    if (rows.empty()) return;
    // One stroke across every row in turn, to and fro.
    const Vector3 from = brush->transform()->position();
    std::vector<Vector3> via;
    bool leftToRight = true;
    for (auto& [z10, span] : rows) {
        const float z = z10 / 10.0f - kTipAhead;
        const float a = span.first - kPastRow, b = span.second + kPastRow;
        via.emplace_back(leftToRight ? a : b, from.y, z);
        via.emplace_back(leftToRight ? b : a, from.y, z);
        leftToRight = !leftToRight;
    }
    drag_.Begin(from, via, kStrokeSpeed);
}

}  // namespace bm
