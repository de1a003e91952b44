/*
 * Ties an object to a cell its handles share: the destructor nulls the cell, so handles outliving
 * the object read null instead of dangling.
 */
#include "platform/core/Object.h"

#include <atomic>
#include <cxxabi.h>
#include <string>

#include "platform/core/Log.h"

namespace bm {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), life_(std::make_shared<Lifeline>()) { life_->target = this; }

Object::~Object() { life_->target = nullptr; }

void ReportNullRef(const char* typeName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeName;
    // __cxa_demangle allocates with malloc; free accepts the null of a failure.
    std::free(demangled);
    Log::Error("null reference: a " + name + " handle was used after its target was destroyed or while unset");
}

}  // namespace bm
