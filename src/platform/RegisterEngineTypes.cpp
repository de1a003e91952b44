#include "platform/RegisterEngineTypes.h"

#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"

namespace bm {

void RegisterEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<Transform>("Transform");
}

}  // namespace bm
