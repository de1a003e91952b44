#include "platform/services/AdService.h"

#include <set>

#include "platform/core/ServiceLog.h"
#include "platform/device/Settings.h"

namespace bm {
namespace {
std::set<std::string>& Initialised() {
    static std::set<std::string> s;
    return s;
}
void Record(const std::string& network, const std::string& format, const std::string& event,
            nlohmann::json extra = nlohmann::json::object()) {
    nlohmann::json e = {{"network", network}, {"format", format}, {"event", event}};
    for (auto it = extra.begin(); it != extra.end(); ++it) e[it.key()] = it.value();
    ServiceLog::Record("ads", std::move(e));
}
}  // namespace

void AdService::Initialize(const std::string& network, const std::string& id) {
    Initialised().insert(network);
    Record(network, "", "initialize", {{"id", id}});
}

bool AdService::IsInitialized(const std::string& network) { return Initialised().count(network) > 0; }

bool AdService::IsSupported(const std::string& network) {
    if (network == "ostrel") return Settings::Bool("/testAds/vendorVideo/supported", true);
    return true;
}

void AdService::Request(const std::string& network, const std::string& format, const std::string& unitId) {
    Record(network, format, "request", {{"id", unitId}});
}

bool AdService::IsLoaded(const std::string&, const std::string&) { return false; }

bool AdService::Show(const std::string& network, const std::string& format) {
    Record(network, format, "show", {{"shown", false}});
    return false;
}

bool AdService::Show(const std::string& network, const std::string& format, std::function<void(ShowResult)>) {
    return Show(network, format);
}

void AdService::Reset() { Initialised().clear(); }

}  // namespace bm
