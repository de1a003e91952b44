/*
 * Schedules the empty executeNow 0.4 seconds after Started and registers its empty operations by
 * name.
 */
#include "analytics/MyGameAnalytis.h"

#include "platform/core/Reflect.h"

namespace bm {

void MyGameAnalytis::Bind(TypeBuilder<MyGameAnalytis>& t) {
    CALL(t, executeNow);
    CALL(t, resourceEvent);
    CALL(t, EndLevel);
    CALL(t, failLevel);
}

void MyGameAnalytis::Started() { CallLater("executeNow", 0.4f); }

}  // namespace bm
