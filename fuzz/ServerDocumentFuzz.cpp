// The maker's server documents: bytes → the XML reader, then the selections and reads the ad switch
// and the cross-promotion make of a downloaded document (games/count, games/game, ids, child texts).
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/net/XmlDocument.h"

namespace {

void Read(const bm::XmlNode& node) {
    if (auto id = node.Attribute("id")) bm::ParseInt16(*id);
    for (const char* child : {"bundleId", "adsEnabled", "promoText", "thumbURL", "Link"}) node.Child(child).InnerText();
    for (const bm::XmlNode& n : node.SelectNodes("*")) n.Name();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    std::string text(reinterpret_cast<const char*>(data), size);
    XmlDocument::Result parsed = XmlDocument::Parse(text, "fuzz.xml");
    fuzz::RequireReason(static_cast<bool>(parsed), parsed.error, "XML reader");
    if (!parsed) return 0;
    for (const char* path : {"games/count", "games/game", "//game[@id]", "games/game/*"})
        for (const XmlNode& node : parsed.doc->SelectNodes(path)) Read(node);
    parsed.doc->Root().InnerText();
    return 0;
}
