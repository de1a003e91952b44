/*
 * Binds the configured networks and skip flag as fields, the progress as state.
 */
#include "ads/AdSequence.h"

#include "platform/core/Reflect.h"

namespace bm {

void AdSequence::Bind(TypeBuilder<AdSequence>& t) {
    FIELD(t, adSequence);
    FIELD(t, skipFirst);
    STATE(t, count);
    STATE(t, isFirst);
}

}  // namespace bm
