#pragma once

namespace bm {
/// Registers every engine component type with the type registry (once).
void RegisterEngineTypes();
}  // namespace bm
