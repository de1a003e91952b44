/*
 * A flag shared by all instances lets the first created object survive scene loads and makes later
 * ones destroy themselves; each creation requests an awake screen.
 */
#include "shell/StayAwake.h"

#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"

namespace bm {

void StayAwake::Bind(TypeBuilder<StayAwake>& t) {
    t.Property<bool>(
        "created", [](const StayAwake&) { return StayAwake::created; }, nullptr);
}

void StayAwake::Created() {
    if (!created) {
        World::Get().DontDestroyOnLoad(gameObject());
        created = true;
    } else {
        Destroy(gameObject());
    }
    Device::SetScreenAwake(true);
}

}  // namespace bm
