/*
 * Registers the marker's single flag with the reflection builder.
 */
#include "machines/Ponit.h"

#include "platform/core/Reflect.h"

namespace bm {

void Ponit::Bind(TypeBuilder<Ponit>& t) { FIELD(t, Assigned); }

}  // namespace bm
