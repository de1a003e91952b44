#pragma once
#include <array>
#include <string_view>

namespace bm {

/// Names of an enumeration's values in declaration order, as written in data.
/// Specialise with BM_ENUM_NAMES(Type, "A", "B", ...).
template <class E>
struct EnumNames;

#define BM_ENUM_NAMES(E, ...)                                                               \
    template <>                                                                             \
    struct EnumNames<E> {                                                                   \
        static constexpr std::array names = std::to_array<std::string_view>({__VA_ARGS__}); \
    }

}  // namespace bm
