#pragma once
#include "platform/core/World.h"

namespace bm {

/// The engine system that delivers queued input at the start of every frame (frame step 1).
class InputSystem : public EngineSystem {
public:
    static InputSystem& Get();
    void PollInput() override;
};

}  // namespace bm
