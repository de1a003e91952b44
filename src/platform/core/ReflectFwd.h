#pragma once
// Names of the reflection types for headers that only declare with them (a component's Bind, a
// field type's Codec). A .cpp that registers or reads fields includes Reflect.h.
#include <nlohmann/json_fwd.hpp>

namespace bm {

using Json = nlohmann::json;
struct LoadContext;
struct CopyContext;
struct TypeInfo;
template <class T>
class TypeBuilder;
/// Reads, writes and copies one field type (TypeRegistry.h).
template <class T, class Enable = void>
struct Codec;
/// Converts data to an operation's parameter (TypeRegistry.h).
template <class A, class Enable = void>
struct ArgCodec;

}  // namespace bm
