#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace bm {

/// The UI's icons by name: glyphs of the icon font (Fork Awesome) that a `Text` shows through
/// its `icon` field ("pause", "help", "lock", ...).
namespace Icons {
/// The icon font's codepoint for a name; 0 when there is no icon of that name.
uint32_t Codepoint(std::string_view name);
/// Every icon's codepoint (the glyphs the icon font's atlases hold).
std::vector<int> AllCodepoints();
/// The known names, comma separated (for error messages).
std::string_view Names();
}  // namespace Icons

}  // namespace bm
