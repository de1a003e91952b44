#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace bm {

class Component;
class FetchLog;
class XmlDocument;
class XmlNode;

/// What the server switch and the cross-promotion share: where the maker's web host is, which of
/// a component's three document addresses the running platform uses, the entries a fetch reads
/// and error lines that name the component they come from.
class KorvoWeb {
public:
    /// `game` (and `count`) entries one fetch examines at most: the first 1000 in document order;
    /// later ones are not looked at, whatever their id.
    static constexpr std::size_t kMaxEntries = 1000;

    /// `path` on the maker's web host (the "webHost" setting).
    static std::string OnHost(const std::string& path);
    /// The address for the running platform (the "platform" setting: "android", "ios" or other).
    static const std::string& ForPlatform(const std::string& android, const std::string& ios, const std::string& web);
    /// The running app's package identifier (the "packageId" setting).
    static std::string PackageId();
    /// Writes `what` to the log as an error of `component` (its type and object path).
    static void LogError(const Component& component, const std::string& what);
    /// The first kMaxEntries elements `path` selects in the document read from `url`; when there are
    /// more, one line of `log` says how many were left out.
    static std::vector<XmlNode> SelectEntries(const XmlDocument& doc, const std::string& path, const std::string& url,
                                              FetchLog& log);
    /// The element's "id" attribute as a 16-bit integer; throws std::runtime_error naming the element
    /// when it is missing or out of range (the readers catch it and log the document as bad).
    static short ReadId(const XmlNode& node);
    /// The text of the element's child `name`; throws std::runtime_error when there is no such child.
    static std::string ChildText(const XmlNode& node, const char* name);
    /// Sets `out` to the text of the element's child `name`; without one, logs the error as
    /// `component`'s, leaves `out` as it was and returns false.
    static bool ReadChild(const Component& component, const XmlNode& node, const char* name, std::string& out,
                          FetchLog& log);

    /// A component's place in the maker's rotation of games and what it read of the picked one.
    struct Rotation {
        double& pickGame;  ///< the id shown last, shared by every component of its kind
        int countAds;      ///< how many games the rotation holds
        std::string& link;
        std::string& promoText;
        std::string& thumbURL;
    };
    /// The log lines a component writes when the picked game is this app, and when every game of
    /// the rotation turned out to be.
    struct RotationLines {
        const char* ownApp;
        const char* allOwnApp;
    };
    /// Moves the rotation on to the next game (1 after the last) and reads the game entries with
    /// that id into `r`; an entry with its picture address calls `show`. An entry for this app moves
    /// the rotation on again within the same document (the game does not download it once more for
    /// every such entry), at most countAds times in a row. Examines at most kMaxEntries of `games`.
    static void PickNextGame(const Component& component, const std::vector<XmlNode>& games, Rotation r,
                             const RotationLines& lines, FetchLog& log, const std::function<void()>& show);
};

}  // namespace bm
