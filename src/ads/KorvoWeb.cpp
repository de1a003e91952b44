/*
 * Finds the next game to promote in a downloaded document and supplies the settings and error
 * lines that this needs. SelectEntries caps what is read, ReadId and ChildText throw with the
 * element's name, and ReadChild turns such a throw into a log line and a false result.
 * PickNextGame joins them: it advances the caller's counter, looks for entries with that id and
 * writes their texts into the caller's own strings. No state is kept here between calls.
 */
#include "ads/KorvoWeb.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "ads/FetchLog.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/device/Settings.h"
#include "platform/net/XmlDocument.h"

namespace bm {

std::string KorvoWeb::OnHost(const std::string& path) { return Device::JoinURL(Settings::String("/webHost"), path); }

// Returns a reference to one of the three arguments, so the result must be copied if the arguments
// are temporaries or may change.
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

std::string KorvoWeb::ChildText(const XmlNode& node, const char* name) {
    XmlNode child = node.Child(name);
    if (!child.valid()) throw std::runtime_error("<" + node.Name() + "> has no <" + name + ">");
    return child.InnerText();
}

bool KorvoWeb::ReadChild(const Component& component, const XmlNode& node, const char* name, std::string& out,
                         FetchLog& log) {
    try {
        out = ChildText(node, name);
        return true;
    } catch (const std::exception& e) {
        log.Error(component, e.what());
        return false;
    }
}

std::vector<XmlNode> KorvoWeb::SelectEntries(const XmlDocument& doc, const std::string& path, const std::string& url,
                                             FetchLog& log) {
    size_t found = 0;
    std::vector<XmlNode> entries = doc.SelectNodes(path, kMaxEntries, &found);
    // SelectNodes reports the full number of matches in `found`: with 1200 matches 1000 entries
    // come back and the line speaks of 200.
    if (found > entries.size())
        log.Info(url + ": " + std::to_string(found - entries.size()) + " \"" + path + "\" entries after the first " +
                 std::to_string(kMaxEntries) + " not examined");
    return entries;
}

// `r` is passed by value, but its reference members write straight into the caller's counter and
// strings. The counter moves before the search and stays moved when no entry has the new id.
void KorvoWeb::PickNextGame(const Component& component, const std::vector<XmlNode>& games, Rotation r,
                            const RotationLines& lines, FetchLog& log, const std::function<void()>& show) {
    const size_t examined = std::min(games.size(), kMaxEntries);
    // Each id is read once: the walk past this app's entries may go round the whole rotation.
    std::vector<std::optional<short>> ids(examined);
    // A missing or unparsable id stays empty here and is only reported when the walk reaches that
    // entry, so the entries before it still count.
    for (size_t i = 0; i < examined; ++i)
        if (std::optional<std::string> id = games[i].Attribute("id")) ids[i] = ParseInt16(*id);
    const std::string package = PackageId();
    for (int skipped = 0;;) {
        // With countAds 3 the ids run 1, 2, 3, 1; a counter already past a shortened rotation also
        // returns to 1.
        r.pickGame = r.pickGame < r.countAds ? r.pickGame + 1 : 1;
        bool ownApp = false;
        for (size_t i = 0; i < examined && !ownApp; ++i) {
            if (!ids[i]) ReadId(games[i]);  // throws, naming the element, and the pass ends there
            if (*ids[i] != r.pickGame) continue;
            const XmlNode& node = games[i];
            ReadChild(component, node, "Link", r.link, log);
            if (r.link.find(package) != std::string::npos) {
                log.Info(lines.ownApp);
                // A document whose every game is this app would go round for ever: one round is enough.
                if (++skipped > r.countAds) {
                    // With countAds 3, a counter at 0 and only entries of this app, `skipped`
                    // reaches 4 after ids 1, 2, 3 and 1 again, and the walk ends without calling
                    // `show`.
                    log.Info(lines.allOwnApp);
                    return;
                }
                ownApp = true;
                continue;
            }
            ReadChild(component, node, "promoText", r.promoText, log);
            if (!ReadChild(component, node, "thumbURL", r.thumbURL, log)) {
                log.Info("Thumb URL not found, may cause crash we break code");
                return;
            }
            // The loop goes on after this, so several entries with the picked id each call `show`,
            // and the last one's texts remain in `r`.
            show();
        }
        // Another round is needed only after an entry of this app; a shown game or an id without
        // an entry ends the walk.
        if (!ownApp) return;
    }
}

}  // namespace bm
