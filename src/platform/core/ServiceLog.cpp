#include "platform/core/ServiceLog.h"

#include <nlohmann/json.hpp>

namespace bm {
namespace {
nlohmann::json& Sections() {
    static nlohmann::json j;
    if (j.is_null())
        for (const char* s : {"analytics", "ads", "crashReports", "opened", "downloads"})
            j[s] = nlohmann::json::array();
    return j;
}
}  // namespace

void ServiceLog::Record(const std::string& section, nlohmann::json event) {
    auto& s = Sections();
    if (!s.contains(section)) s[section] = nlohmann::json::array();
    s[section].push_back(std::move(event));
}

nlohmann::json ServiceLog::All() { return Sections(); }

void ServiceLog::Clear() {
    auto& s = Sections();
    for (auto it = s.begin(); it != s.end(); ++it) it.value() = nlohmann::json::array();
}

}  // namespace bm
