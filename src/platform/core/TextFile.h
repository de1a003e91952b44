#pragma once
#include <string>

#include <nlohmann/json.hpp>

namespace bm {

/// Reads a whole file; false with `error` ("FILE: cannot be read") when it cannot be opened.
bool ReadTextFile(const std::string& file, std::string& out, std::string& error);
/// Reads and parses a JSON file; false with `error` naming the file and the parse fault.
bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

}  // namespace bm
