/*
 * Lets the first object created with this component outlive its scene and destroys later ones,
 * deciding by one static flag.
 */
#include "shell/DontDestroyOnLoad.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"

namespace bm {

void DontDestroyOnLoad::Bind(TypeBuilder<DontDestroyOnLoad>& t) {
    t.Property<bool>(
        "created", [](const DontDestroyOnLoad&) { return DontDestroyOnLoad::created; }, nullptr);
}

void DontDestroyOnLoad::Created() {
    Log::Info("Dont destroy : " + gameObject()->name);
    if (created) {
        Destroy(gameObject());
        // Leaving here keeps the duplicate from being registered as persistent.
        return;
    }
    World::Get().DontDestroyOnLoad(gameObject());
    created = true;
}

}  // namespace bm
