/*
 * Binds the masking component without any fields: it has no settings.
 */
#include "platform/ui/ClipRect.h"

#include "platform/core/Reflect.h"

namespace bm {

void ClipRect::Bind(TypeBuilder<ClipRect>&) {}

}  // namespace bm
