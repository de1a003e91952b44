#include "ads/KorvoWeb.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"

namespace bm {

std::string KorvoWeb::OnHost(const std::string& path) { return Device::JoinURL(Settings::String("/webHost"), path); }

const std::string& KorvoWeb::ForPlatform(const std::string& android, const std::string& ios, const std::string& web) {
    const std::string platform = Settings::String("/platform");
    if (platform == "android") return android;
    if (platform == "ios") return ios;
    return web;
}

std::string KorvoWeb::PackageId() { return Settings::String("/packageId"); }

void KorvoWeb::LogError(const Component& component, const std::string& what) {
    const GameObject* go = component.gameObject();
    Log::Error(component.TypeName() + " (" + (go ? go->Path() : std::string("?")) + "): " + what);
}

}  // namespace bm
