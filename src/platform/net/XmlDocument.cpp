/*
 * Parses XML text with pugixml and hands out small nodes for reading names, text, attributes and
 * children. Parse returns either a document or an error text with a line number. Path lookups from
 * a document or a node go through Select, which walks simple paths itself and leaves the rest to
 * XPath. Each non-empty node shares ownership of the parsed tree, so it stays usable after its
 * XmlDocument is gone. An empty node answers with empty results, so lookups can be chained without
 * checks. ParseInt16 stands apart and reads a number from text.
 */
#include "platform/net/XmlDocument.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <pugixml.hpp>

namespace bm {
namespace {

pugi::xml_node Native(void* n) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(n)); }

// The names of a path made of child steps only ("games/game"), or nothing for any other expression.
std::optional<std::vector<std::string>> ChildSteps(const std::string& path) {
    // Beginning with one empty step means that "", "/games", "games/" and "a//b" all leave an
    // empty name and go to XPath. Digits, '-' and '.' count only after a name's first character,
    // which sends "." and ".." there too.
    std::vector<std::string> steps(1);
    for (char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '/') {
            steps.emplace_back();
        } else if (std::isalpha(u) || c == '_' ||
                   (!steps.back().empty() && (std::isdigit(u) || c == '-' || c == '.'))) {
            steps.back() += c;
        } else {
            return std::nullopt;
        }
    }
    for (const std::string& step : steps)
        if (step.empty()) return std::nullopt;
    return steps;
}

// The first `limit` elements an XPath expression selects from `from`, and in `found` how many it
// selects in all; an expression that does not parse selects nothing. A path of child steps, which
// is what the maker's documents are read with, is walked directly: XPath would build the whole
// set of a hundred thousand entries before the first `limit` could be taken.
std::vector<pugi::xml_node> Select(const pugi::xml_node& from, const std::string& path,
                                   size_t limit = static_cast<size_t>(-1), size_t* found = nullptr) {
    std::vector<pugi::xml_node> out;
    size_t count = 0;
    auto take = [&](const pugi::xml_node& n) {
        // Counting goes on past the limit: with a limit of 10 and 25 matches, 10 are returned and
        // `found` is 25.
        if (count++ < limit) out.push_back(n);
    };
    if (!from) {
    } else if (std::optional<std::vector<std::string>> steps = ChildSteps(path)) {
        // Each pass replaces the level with its matching children. For "games/game" the first pass
        // gathers the games elements and the second hands their game children straight to `take`,
        // in document order.
        std::vector<pugi::xml_node> level{from};
        for (size_t i = 0; i < steps->size(); ++i) {
            const bool last = i + 1 == steps->size();
            std::vector<pugi::xml_node> next;
            for (const pugi::xml_node& n : level)
                for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
                    if (c.type() == pugi::node_element && (*steps)[i] == c.name()) last ? take(c) : next.push_back(c);
            level.swap(next);
        }
    } else {
        try {
            pugi::xpath_node_set set = from.select_nodes(path.c_str());
            // An attribute match has no node here and a text match is no element, so neither is
            // returned or counted.
            for (const pugi::xpath_node& x : set)
                if (pugi::xml_node n = x.node(); n && n.type() == pugi::node_element) take(n);
        } catch (const pugi::xpath_exception&) {
        }
    }
    if (found) *found = count;
    return out;
}

// Depth first through the sibling and parent links, without recursion: a document may nest its
// elements a hundred thousand deep inside its 4 MiB, and one stack frame a level would overflow.
void CollectText(const pugi::xml_node& top, std::string& out) {
    // For an element holding "x", a child with "y" inside and then "z", the walk yields "xyz".
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.type() == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbs until a node has a next sibling. Testing for `top` after each step up keeps the
        // walk from running on into the siblings of `top`.
        while (!n.next_sibling()) {
            n = n.parent();
            if (n == top) return;
        }
        n = n.next_sibling();
    }
}

}  // namespace

XmlNode XmlNode::Wrap(void* node, std::shared_ptr<const void> doc) {
    XmlNode x;
    if (!node) return x;
    x.doc_ = std::move(doc);
    x.node_ = node;
    return x;
}

std::string XmlNode::Name() const { return node_ ? Native(node_).name() : ""; }

std::string XmlNode::InnerText() const {
    std::string out;
    if (node_) CollectText(Native(node_), out);
    return out;
}

// An attribute that is present but empty gives an empty string; a missing one gives nullopt.
std::optional<std::string> XmlNode::Attribute(const std::string& name) const {
    if (!node_) return std::nullopt;
    pugi::xml_attribute a = Native(node_).attribute(name.c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// Takes the first child of that name; when there is none, the null object makes Wrap return an
// empty node.
XmlNode XmlNode::Child(const std::string& name) const {
    if (!node_) return {};
    return Wrap(Native(node_).child(name.c_str()).internal_object(), doc_);
}

std::vector<XmlNode> XmlNode::SelectNodes(const std::string& path) const {
    if (!node_) return {};
    std::vector<XmlNode> out;
    for (pugi::xml_node n : Select(Native(node_), path)) out.push_back(Wrap(n.internal_object(), doc_));
    return out;
}

XmlDocument::~XmlDocument() = default;

XmlDocument::Result XmlDocument::Parse(const std::string& text, const std::string& where) {
    auto native = std::make_shared<pugi::xml_document>();
    // load_buffer works on its own copy, so the caller's text need not outlive the document.
    pugi::xml_parse_result r = native->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        const auto upTo = text.begin() + std::clamp<ptrdiff_t>(r.offset, 0, static_cast<ptrdiff_t>(text.size()));
        const long line = 1 + std::count(text.begin(), upTo, '\n');
        return {nullptr, where + ":" + std::to_string(line) + ": not well-formed XML (" + r.description() + ")"};
    }
    if (!native->document_element()) return {nullptr, where + ":1: not well-formed XML (no root element)"};
    std::shared_ptr<XmlDocument> doc(new XmlDocument());
    doc->impl_ = native;
    return {doc, {}};
}

// The path starts above the root element, so its first step names the root itself: "games/game"
// needs a root called games.
std::vector<XmlNode> XmlDocument::SelectNodes(const std::string& path, size_t limit, size_t* found) const {
    auto* native = static_cast<pugi::xml_document*>(impl_.get());
    std::vector<XmlNode> out;
    for (pugi::xml_node n : Select(*native, path, limit, found))
        out.push_back(XmlNode::Wrap(n.internal_object(), impl_));
    return out;
}

XmlNode XmlDocument::Root() const {
    auto* native = static_cast<pugi::xml_document*>(impl_.get());
    return XmlNode::Wrap(native->document_element().internal_object(), impl_);
}

std::vector<XmlNode> XmlDocument::SelectNodes(const std::string& path) const {
    auto* native = static_cast<pugi::xml_document*>(impl_.get());
    std::vector<XmlNode> out;
    for (pugi::xml_node n : Select(*native, path)) out.push_back(XmlNode::Wrap(n.internal_object(), impl_));
    return out;
}

std::optional<short> ParseInt16(const std::string& text) {
    size_t i = 0, n = text.size();
    auto blank = [&](size_t k) { return std::isspace(static_cast<unsigned char>(text[k])) != 0; };
    while (i < n && blank(i)) ++i;
    while (n > i && blank(n - 1)) --n;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Nothing but blanks, or a sign alone, is not a number.
    if (i == n) return std::nullopt;
    long v = 0;
    for (; i < n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        v = v * 10 + (text[i] - '0');
        // Stopping here keeps v from overflowing however many digits follow. 32768 itself must get
        // through, since "-32768" is valid; without the minus sign the range check below rejects
        // it.
        if (v > 32768) return std::nullopt;
    }
    if (negative) v = -v;
    if (v < -32768 || v > 32767) return std::nullopt;
    return static_cast<short>(v);
}

}  // namespace bm
