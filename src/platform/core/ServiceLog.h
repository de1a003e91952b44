#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace bm {

/// What the outside world saw, in order, per section: "analytics", "ads", "crashReports",
/// "opened", "downloads". The state dump writes it under "services".
class ServiceLog {
public:
    static void Record(const std::string& section, nlohmann::json event);
    /// Every section with its events (sections always present, possibly empty).
    static nlohmann::json All();
    static void Clear();
    /// The record the engine context owns (one per context, so a fresh one starts empty).
    static std::unique_ptr<class ContextPart> MakeState();
};

}  // namespace bm
