#include "bots/PlaygroundLevelBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace bm {

namespace {
constexpr float kDragSpeed = 5;      // metres per second
constexpr float kBeforeSlot = 2.2f;  // metres before the places (towards -z) the way runs along
constexpr float kSettle = 3.5f;      // seconds for the snap and its objective
}  // namespace

PlaygroundLevelBot::PlaygroundLevelBot(std::string level) : level_(std::move(level)) {}

void PlaygroundLevelBot::Step(float dt) {
    if (Shown("Canvas/LevelComplete")) return;
    if ((wait_ -= dt) > 0) return;
    switch (phase_) {
        case Phase::Choose: {
            GameObject* things = Find(level_ + "/Things");
            if (!things || !things->activeInTree()) return;
            for (size_t i = 0; i < things->children().size(); ++i) {
                GameObject* thing = things->Child(i);
                auto* box = thing->Find<BoxCollider>();
                if (!box || !box->enabled()) continue;  // placed already
                GameObject* slot = Find(level_ + "/Slots/Slot" + std::to_string(i + 1));
                if (!slot) continue;
                Vector3 from = thing->transform()->position();
                Vector3 slotAt = slot->transform()->position();
                // Back from the start row, across in front of the places, then up onto its own.
                const float lane = slotAt.z - kBeforeSlot;
                drag_.Begin(from,
                            {Vector3(from.x, from.y, from.z - 1), Vector3(slotAt.x, from.y, from.z - 1),
                             Vector3(slotAt.x, from.y, lane), Vector3(slotAt.x, from.y, slotAt.z)},
                            kDragSpeed);
                phase_ = Phase::Drag;
                return;
            }
            return;
        }
        case Phase::Drag:
            if (drag_.Step(dt)) {
                phase_ = Phase::Settle;
                wait_ = kSettle;
            }
            return;
        case Phase::Settle:
            phase_ = Phase::Choose;
            return;
    }
}

}  // namespace bm
