// The XML reader: path selection, attributes and child texts as the maker's documents use them,
// and clear errors for documents that are not XML.
#include <gtest/gtest.h>

#include "platform/net/XmlDocument.h"

namespace bm::test {
namespace {

// Parses documents held in strings and checks what selections, attributes and texts come back,
// with no server or file involved. Parse returns a result that tests as true or false and carries
// a doc or an error; selections on the doc give nodes that can be queried further. Asking for
// something absent gives an empty or invalid answer instead of a failure, so calls can be chained.
// The later tests cover very deep nesting and ParseInt16, which reads ids.
const char* kDoc = R"(<?xml version="1.0"?>
<games>
  <count id="2"/>
  <game id="1"><Link>https://a.test/1</Link><promoText>One <b>bold</b></promoText></game>
  <game id="x"><link>lower-case</link></game>
  <count id="3"/>
</games>)";

TEST(XmlDocumentTest, SelectsElementsByPathInDocumentOrder) {
    auto r = XmlDocument::Parse(kDoc, "doc.xml");
    ASSERT_TRUE(r) << r.error;
    // The two counts stand before and after the games, so the ids 2 and then 3 show document
    // order.
    auto counts = r.doc->SelectNodes("games/count");
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].Attribute("id"), "2");
    EXPECT_EQ(counts[1].Attribute("id"), "3");
    auto games = r.doc->SelectNodes("games/game");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].Child("Link").InnerText(), "https://a.test/1");
    EXPECT_EQ(games[0].Child("promoText").InnerText(), "One bold");
    // Names are case-sensitive: "link" is not "Link".
    EXPECT_FALSE(games[1].Child("Link").valid());
    // An invalid node can still be asked for its text and answers with an empty one, so callers
    // need not test each Child.
    EXPECT_EQ(games[1].Child("Link").InnerText(), "");
    EXPECT_FALSE(games[0].Attribute("missing").has_value());
    EXPECT_TRUE(r.doc->SelectNodes("games/nothing").empty());
    EXPECT_TRUE(r.doc->SelectNodes("games/[").empty()) << "a bad expression selects nothing";
    // The path starts at the node itself: from a game it is "Link", not "games/game/Link".
    EXPECT_EQ(games[0].SelectNodes("Link").size(), 1u);
}

TEST(XmlDocumentTest, ALimitedSelectionWrapsItsFirstElementsAndCountsThemAll) {
    auto r = XmlDocument::Parse("<games><game id=\"1\"/><game id=\"2\"/><count/><game id=\"3\"/></games>", "doc.xml");
    ASSERT_TRUE(r) << r.error;
    const struct {
        const char* path;
        size_t limit;
        size_t returned;
        size_t found;
    } cases[] = {
        {"games/game", 2, 2, 3}, {"games/game", 3, 3, 3},    {"games/game", 100, 3, 3},
        {"games/game", 0, 0, 3}, {"games/nothing", 5, 0, 0}, {"games/[", 5, 0, 0},
    };
    for (const auto& c : cases) {
        // Starts at a value no row expects, so the rows that expect 0 prove that the call writes
        // the count even when nothing matches or the expression is bad.
        size_t found = 99;
        auto nodes = r.doc->SelectNodes(c.path, c.limit, &found);
        EXPECT_EQ(nodes.size(), c.returned) << c.path << " " << c.limit;
        EXPECT_EQ(found, c.found) << c.path << " " << c.limit;
        if (!nodes.empty()) {
            EXPECT_EQ(nodes[0].Attribute("id"), "1") << "in document order";
        }
    }
}

TEST(XmlDocumentTest, PathsOfChildStepsSelectWhatXPathSelects) {
    // "./games/game" is the same path in XPath's own words: it takes the general route.
    const char* docs[] = {
        "<games><count id=\"2\"/><game id=\"1\"/><!--game--><?game pi?><game id=\"2\"><game id=\"inner\"/></game>"
        "<x><game id=\"no\"/></x>text<game id=\"3\"/></games>",
        "<games/>",
        "<other><games><game id=\"deeper\"/></games></other>",
        "<games xmlns=\"urn:x\"><game id=\"1\"/></games>",
    };
    for (const char* text : docs) {
        auto r = XmlDocument::Parse(text, "doc.xml");
        ASSERT_TRUE(r) << r.error;
        for (const char* path :
             {"games/game", "games/count", "games", "games/game/game", "other/games/game", "games/x/game"}) {
            auto direct = r.doc->SelectNodes(path), general = r.doc->SelectNodes(std::string("./") + path);
            // Stops on unequal sizes, since the loop below indexes both lists by the length of the
            // first.
            ASSERT_EQ(direct.size(), general.size()) << text << " " << path;
            for (size_t i = 0; i < direct.size(); ++i)
                EXPECT_EQ(direct[i].Attribute("id"), general[i].Attribute("id")) << text << " " << path << " " << i;
        }
    }
}

TEST(XmlDocumentTest, NodesKeepTheirDocumentAlive) {
    // Declared outside the block so that the nodes outlive the parse result, which is destroyed at
    // the closing brace; they must share ownership of the document to be readable afterwards.
    std::vector<XmlNode> games;
    {
        auto r = XmlDocument::Parse(kDoc, "doc.xml");
        games = r.doc->SelectNodes("games/game");
    }
    EXPECT_EQ(games[0].Child("Link").InnerText(), "https://a.test/1");
}

TEST(XmlDocumentTest, BadDocumentsNameTheSourceAndLine) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"<games>\n<game id=\"1\">\n</games>", "feed.xml:3: not well-formed XML"},
        {"", "feed.xml:1: not well-formed XML"},
        {"just text", "feed.xml:1: not well-formed XML"},
        {"<games><game id=\"1\"", "feed.xml:1: not well-formed XML"},
    };
    for (const auto& c : cases) {
        auto r = XmlDocument::Parse(c.text, "feed.xml");
        EXPECT_FALSE(r) << c.text;
        // Searching backwards from position 0 can match at the start only, so this checks that the
        // error begins with the source name and line.
        EXPECT_EQ(r.error.rfind(c.where, 0), 0u) << r.error;
    }
}

TEST(XmlDocumentTest, TextThatIsNotUtf8IsReadWithoutFailing) {
    // In Latin-1 the byte E9 is an accented e, and FF and FE never occur in UTF-8. A hex escape
    // swallows every hex digit after it, so the space and the "<" that follow are what end these.
    const std::string text = "<games><game id=\"1\"><promoText>caf\xE9 \xFF\xFE</promoText></game></games>";
    auto r = XmlDocument::Parse(text, "latin.xml");
    ASSERT_TRUE(r) << r.error;
    EXPECT_FALSE(r.doc->SelectNodes("games/game")[0].Child("promoText").InnerText().empty());
}

// Elements nested `depth` deep inside a game's thumbURL, with `text` at the bottom (about 7 bytes a level).
std::string DeepThumb(int depth, const std::string& text) {
    std::string doc = "<games><game id=\"1\"><thumbURL>";
    // Seven bytes a level are three for the opening tag and four for the closing one; the spare 64
    // cover the 26 bytes of closing tags at the end.
    doc.reserve(doc.size() + 7u * depth + text.size() + 64);
    for (int i = 0; i < depth; ++i) doc += "<b>";
    doc += text;
    for (int i = 0; i < depth; ++i) doc += "</b>";
    return doc + "</thumbURL></game></games>";
}

TEST(XmlDocumentTest, TextOfAHundredThousandLevelsIsReadWithoutRecursion) {
    // Deep enough that one stack frame a level overflows the main thread's stack.
    const std::string text = DeepThumb(100000, "http://a.test/deep.png");
    // Guards the input itself: 100000 levels at 7 bytes make about 700000, so a helper that built
    // too little would be noticed here.
    ASSERT_GT(text.size(), 600000u);
    auto r = XmlDocument::Parse(text, "deep.xml");
    ASSERT_TRUE(r) << r.error;
    auto games = r.doc->SelectNodes("games/game");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].Child("thumbURL").InnerText(), "http://a.test/deep.png");
    EXPECT_EQ(r.doc->Root().InnerText(), "http://a.test/deep.png");
    EXPECT_EQ(r.doc->SelectNodes("//b").size(), 100000u);
}

TEST(XmlDocumentTest, InnerTextJoinsEveryLevelInDocumentOrder) {
    // Text after a child must follow that child's own text, as in a, b, c, d, e, g. CDATA is kept
    // literally, &amp; becomes &, and comments and instructions add nothing.
    const struct {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<t/>", ""},
        {"<t>plain</t>", "plain"},
        {"<t>a<b>b<c>c</c>d</b>e<f/>g</t>", "abcdeg"},
        {"<t><![CDATA[<raw>]]>&amp;<b><![CDATA[x]]></b></t>", "<raw>&x"},
        {"<t><!-- note -->a<?pi x?>b</t>", "ab"},
        {"<t><a><b><c/></b></a>end</t>", "end"},
    };
    for (const auto& c : cases) {
        auto r = XmlDocument::Parse(c.xml, "t.xml");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r.doc->Root().InnerText(), c.text) << c.xml;
    }
}

TEST(XmlDocumentTest, Int16IdsReadOnlyInRange) {
    // The whole text must be a number, so "2a" is not read as 2. Out of range must give no value
    // instead of wrapping: cut to 16 bits, 70000 would turn into 4464. The twenty-digit row does
    // not even fit 64 bits.
    const struct {
        const char* text;
        std::optional<short> value;
    } cases[] = {
        {"1", 1},
        {" 42 ", 42},
        {"-7", -7},
        {"+3", 3},
        {"32767", 32767},
        {"-32768", -32768},
        {"32768", std::nullopt},
        {"-32769", std::nullopt},
        {"70000", std::nullopt},
        {"", std::nullopt},
        {"x", std::nullopt},
        {"1.5", std::nullopt},
        {"2a", std::nullopt},
        {"-", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseInt16(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace bm::test
