#pragma once
#include <string>

namespace bm {

/// A named asset (sound clip, texture, material) referred to from data.
struct AssetRef {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace bm
