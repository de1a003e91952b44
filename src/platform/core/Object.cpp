/*
 * Gives each object a run-unique id and a shared lifeline cell whose target is nulled on
 * destruction, so handles that outlive the object read as null.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <atomic>
#include <string>

namespace bm {
namespace {
std::atomic<uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), life_(std::make_shared<Lifeline>()) { life_->target = this; }

Object::~Object() { life_->target = nullptr; }

EmptyReference::EmptyReference(const char* typeName) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    typeName_ = status == 0 && demangled ? demangled : typeName;
    // __cxa_demangle returns malloc'd memory, or null on failure, which free accepts.
    std::free(demangled);
    text_ = "null reference: a " + typeName_ + " handle was used after its target was destroyed or while unset";
}

void ThrowEmptyReference(const char* typeName) { throw EmptyReference(typeName); }

}  // namespace bm
