#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bm {

class XmlDocument;

/// One element of a parsed XML document; it keeps its document alive. A default node is empty
/// (`valid()` false) and answers every question with nothing.
class XmlNode {
public:
    XmlNode() = default;
    bool valid() const { return node_ != nullptr; }
    /// Element name ("game").
    std::string Name() const;
    /// The text inside the element and all its descendants, in document order (walked without
    /// recursion, so any depth is read).
    std::string InnerText() const;
    /// The value of attribute `name`, or nothing when the element has no such attribute.
    std::optional<std::string> Attribute(const std::string& name) const;
    /// The first child element named `name` (case-sensitive), or an empty node.
    XmlNode Child(const std::string& name) const;
    /// Elements selected by an XPath expression relative to this node ("bundleId", "games/game").
    std::vector<XmlNode> SelectNodes(const std::string& path) const;

private:
    friend class XmlDocument;
    static XmlNode Wrap(void* node, std::shared_ptr<const void> doc);
    std::shared_ptr<const void> doc_;  // the owning document
    void* node_ = nullptr;             // pugixml's element, behind the engine's own type
};

/// A parsed XML document with path selection of its elements (XPath through pugixml).
class XmlDocument {
public:
    /// Result of Parse: the document, or an error naming `where`, the line and what is wrong.
    struct Result {
        std::shared_ptr<XmlDocument> doc;
        std::string error;
        explicit operator bool() const { return doc != nullptr; }
    };
    /// Parses `text`; `where` names the source in the error (a file or an address).
    static Result Parse(const std::string& text, const std::string& where);

    /// Elements selected by an XPath expression from the document ("games/count"); an expression
    /// that does not parse selects nothing.
    std::vector<XmlNode> SelectNodes(const std::string& path) const;
    /// The first `limit` of the elements `path` selects, in document order; `found`, when given, is
    /// set to how many it selects in all. Only those returned are wrapped, so a document of a
    /// hundred thousand entries costs its reader no more than its first `limit`.
    std::vector<XmlNode> SelectNodes(const std::string& path, std::size_t limit, std::size_t* found = nullptr) const;
    /// The document element, or an empty node.
    XmlNode Root() const;

    ~XmlDocument();

private:
    XmlDocument() = default;
    std::shared_ptr<void> impl_;  // pugi::xml_document
};

/// Reads a decimal 16-bit signed integer the way the maker's documents write ids: optional blanks
/// around an optional sign and digits; nothing when the text is not such a number or is out of range.
std::optional<short> ParseInt16(const std::string& text);

}  // namespace bm
