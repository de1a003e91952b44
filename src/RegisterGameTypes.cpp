#include "RegisterGameTypes.h"

#include "platform/core/Reflect.h"

namespace bm {

void RegisterGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace bm
