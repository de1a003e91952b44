#include "bots/PaintingLevelBot.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace bm {

namespace {
constexpr float kStrokeSpeed = 2.5f;  // metres per second along the row
constexpr float kBeforeRow = 1.6f;    // metres between the brush and the front row's centres
constexpr float kPastRow = 1.2f;      // metres the stroke runs on beyond the outer columns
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
    // The extent of the tiles, read from the scene: the stroke runs along the front row.
    float minX = 1e9f, maxX = -1e9f, frontZ = 1e9f;
    for (auto& tile : floor->children()) {
        Vector3 p = tile->transform()->position();
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        frontZ = std::min(frontZ, p.z);
    }
    if (minX > maxX) return;
    Vector3 from = brush->transform()->position();
    float y = from.y, z = frontZ - kBeforeRow;
    drag_.Begin(from, {Vector3(minX - kPastRow, y, z), Vector3(maxX + kPastRow, y, z)}, kStrokeSpeed);
}

}  // namespace bm
