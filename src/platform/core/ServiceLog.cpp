/*
 * Keeps one JSON object of event arrays, keyed by section, in a part of the installed engine
 * context, so recording, reading and clearing all work on the same state.
 */
#include "platform/core/ServiceLog.h"

#include <nlohmann/json.hpp>

#include "platform/core/ContextPart.h"

namespace bm {
namespace {
struct Events : ContextPart {
    nlohmann::json sections;
    Events() {
        for (const char* s : {"analytics", "ads", "crashReports", "opened", "downloads"})
            sections[s] = nlohmann::json::array();
    }
};

nlohmann::json& Sections() { return Installed<Events>::Get("the service log").sections; }
}  // namespace

void ServiceLog::Record(const std::string& section, nlohmann::json event) {
    auto& s = Sections();
    // A section outside the starting five gets its array on first use.
    if (!s.contains(section)) s[section] = nlohmann::json::array();
    s[section].push_back(std::move(event));
}

// Returned by value, so later events do not change it.
nlohmann::json ServiceLog::All() { return Sections(); }

std::unique_ptr<ContextPart> ServiceLog::MakeState() { return ContextPart::Make<Events>(); }

void ServiceLog::Clear() {
    auto& s = Sections();
    // Replaces values only; added sections keep their keys.
    for (auto it = s.begin(); it != s.end(); ++it) it.value() = nlohmann::json::array();
}

}  // namespace bm
