#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"

namespace bm {

InputSystem& InputSystem::Get() {
    static InputSystem s;
    return s;
}

void InputSystem::PollInput() { Input::Poll(); }

}  // namespace bm
