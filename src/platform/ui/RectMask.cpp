/*
 * A marker without properties; the layout code tests its presence and enabled flag.
 */
#include "platform/ui/RectMask.h"

#include "platform/core/Reflect.h"

namespace bm {

void RectMask::Bind(TypeBuilder<RectMask>&) {}

}  // namespace bm
