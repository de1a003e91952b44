/*
 * Builds document addresses from the settings, reads values out of XML nodes and steps a rotation
 * of promoted games. ReadId and ChildText throw on missing data, while ReadChild turns that
 * exception into a log line and a false result. PickNextGame downloads nothing itself: it updates
 * the caller's state through references and hands control back through one of two callbacks.
 */
#include "ads/KorvoWeb.h"

#include <optional>
#include <stdexcept>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/net/XmlDocument.h"

namespace bm {

std::string KorvoWeb::OnHost(const std::string& path) { return Device::JoinURL(Settings::String("/webHost"), path); }

// The result refers to one of the arguments, so those strings must outlive it. Any platform value
// other than the two exact lower-case names gets the web address.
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

short KorvoWeb::ReadId(const XmlNode& node) {
    const std::optional<std::string> id = node.Attribute("id");
    if (!id) throw std::runtime_error("<" + node.Name() + "> has no attribute \"id\"");
    const std::optional<short> v = ParseInt16(*id);
    if (!v) throw std::runtime_error("<" + node.Name() + " id=\"" + *id + "\">: id is not a 16-bit integer");
    return *v;
}

// Only a missing child is an error; one that is present but empty yields its empty text.
std::string KorvoWeb::ChildText(const XmlNode& node, const char* name) {
    XmlNode child = node.Child(name);
    if (!child.valid()) throw std::runtime_error("<" + node.Name() + "> has no <" + name + ">");
    return child.InnerText();
}

bool KorvoWeb::ReadChild(const Component& component, const XmlNode& node, const char* name, std::string& out) {
    try {
        out = ChildText(node, name);
        return true;
    } catch (const std::exception& e) {
        LogError(component, e.what());
        return false;
    }
}

void KorvoWeb::PickNextGame(const Component& component, const std::vector<XmlNode>& games, Rotation r,
                            const RotationLines& lines, const std::function<void()>& show,
                            const std::function<void()>& again) {
    // The position moves before any entry is read, so a pick that fails still uses up its turn.
    // With countAds 3 it runs 0, 1, 2, 3, 1; a position left above a smaller new count also goes
    // back to 1.
    r.pickGame = r.pickGame < r.countAds ? r.pickGame + 1 : 1;
    for (const XmlNode& node : games) {
        if (ReadId(node) != r.pickGame) continue;
        ReadChild(component, node, "Link", r.link);
        if (r.link.find(PackageId()) != std::string::npos) {
            Log::Info(lines.ownApp);
            // A document whose every game is this app would restart for ever: one round is enough.
            if (++r.restarts > r.countAds) {
                Log::Info(lines.allOwnApp);
                return;
            }
            // With countAds 3 this is reached for three own-app picks in a row, and the fourth
            // gives up above. The return keeps the rest of this document from being used while the
            // next fetch is under way.
            again();
            return;
        }
        // The text is optional, so its result is ignored; the picture address is not, and without
        // it show is never reached.
        ReadChild(component, node, "promoText", r.promoText);
        if (!ReadChild(component, node, "thumbURL", r.thumbURL)) {
            Log::Info("Thumb URL not found, may cause crash we break code");
            return;
        }
        show();
    }
}

}  // namespace bm
