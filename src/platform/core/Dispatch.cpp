/*
 * Turns a caught EmptyReference into one error line. The component form builds the description of
 * what ended and passes it to the text form, which does the logging.
 */
#include "platform/core/Dispatch.h"

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bm {

void ReportEmptyReference(const EmptyReference& e, const Component* c, std::string_view operation) {
    // An operation by name reads "Type.Operation"; described work ("a routine") reads "a routine of Type".
    const std::string type = c ? c->TypeName() : std::string("a component");
    std::string where = operation.find(' ') == std::string_view::npos ? type + "." + std::string(operation)
                                                                      : std::string(operation) + " of " + type;
    // A component without an owner has no path, so the line then names just its type.
    if (c && c->gameObject()) where += " on " + c->gameObject()->Path();
    ReportEmptyReference(e, where);
}

void ReportEmptyReference(const EmptyReference& e, std::string_view where) {
    Log::Error(std::string(e.what()) + "; " + std::string(where) + " ended there");
}

}  // namespace bm
