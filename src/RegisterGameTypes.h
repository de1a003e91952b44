#pragma once

namespace bm {
/// Registers every game component type with the type registry (once).
void RegisterGameTypes();
}  // namespace bm
