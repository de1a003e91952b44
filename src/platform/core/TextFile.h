#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace bm {

/// Deepest nesting of arrays and objects a JSON text may have. Deeper text is refused while it is
/// parsed: writing, copying and comparing JSON values recurse once per level.
inline constexpr int kMaxJsonDepth = 256;

/// Reads a whole file; false with `error` ("FILE: cannot be read") when it cannot be opened.
bool ReadTextFile(const std::string& file, std::string& out, std::string& error);
/// Parses JSON text, never throwing. Refuses bad syntax, numbers beyond a double, nesting deeper
/// than kMaxJsonDepth and a key given twice in one object; false with `error` naming `where`, the
/// line and column where known, and the place in the document ("objects[2].children[0].name").
bool ParseJson(std::string_view text, const std::string& where, nlohmann::json& out, std::string& error);
/// Reads and parses a JSON file (as ParseJson); false with `error` naming the file and the fault.
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

/// True when `s` is well-formed UTF-8.
bool IsValidUtf8(std::string_view s);
/// `s` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view s);
/// Replaces ill-formed UTF-8 in every string and key of `j`, so it can always be written out.
void MakeValidUtf8(nlohmann::json& j);

}  // namespace bm
