#include "platform/core/TextFile.h"

#include <fstream>
#include <sstream>

namespace bm {

bool ReadTextFile(const std::string& file, std::string& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool ReadJsonFile(const std::string& file, nlohmann::json& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(file, text, error)) return false;
    try {
        out = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = file + ": bad JSON: " + e.what();
        return false;
    }
    return true;
}

}  // namespace bm
