/*
 * Registers alpha without a range check; the layout code clamps it when reading.
 */
#include "platform/ui/GroupAlpha.h"

#include "platform/core/Reflect.h"

namespace bm {

void GroupAlpha::Bind(TypeBuilder<GroupAlpha>& t) { FIELD(t, alpha); }

}  // namespace bm
