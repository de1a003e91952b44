#include "bots/PlaygroundLevelBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace bm {

namespace {
constexpr float kDragSpeed = 5;      // metres per second
constexpr float kBeforeSlot = 2.2f;  // metres before its place (towards -z) the object is let go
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
                Vector3 before(slotAt.x, from.y, slotAt.z - kBeforeSlot);
                drag_.Begin(from, {Vector3(from.x, from.y, from.z - 1), Vector3(before.x, from.y, from.z - 1), before},
                            kDragSpeed);
                // The tap lands on the empty ground beside the place.
                tapAt_ = Vector3(slotAt.x, 0, slotAt.z - kBeforeSlot - 2);
                phase_ = Phase::Drag;
                return;
            }
            return;
        }
        case Phase::Drag:
            if (drag_.Step(dt)) {
                phase_ = Phase::Tap;
                wait_ = 0.3f;
            }
            return;
        case Phase::Tap:
            ScreenDrag::Tap(tapAt_);
            phase_ = Phase::Release;
            return;
        case Phase::Release:
            ScreenDrag::Release(tapAt_);
            phase_ = Phase::Settle;
            wait_ = kSettle;
            return;
        case Phase::Settle:
            phase_ = Phase::Choose;
            return;
    }
}

}  // namespace bm
