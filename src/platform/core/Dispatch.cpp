#include "platform/core/Dispatch.h"

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace bm {

void ReportEmptyReference(const EmptyReference& e, const Component* c, std::string_view operation) {
    std::string where = c ? c->TypeName() : std::string("a component");
    where += ".";
    where += operation;
    if (c && c->gameObject()) where += " on " + c->gameObject()->Path();
    ReportEmptyReference(e, where);
}

void ReportEmptyReference(const EmptyReference& e, std::string_view where) {
    Log::Error(std::string(e.what()) + " (" + std::string(where) + " ended there)");
}

}  // namespace bm
