/*
 * Tests the helpers through which outside text enters and leaves: ParseJson, which reports a fault
 * as a message with its place instead of throwing, and the UTF-8 functions, which find and replace
 * ill-formed bytes in a string or a whole Json value. The two meet in the error messages, which
 * must be well formed even when the input is not.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TextFile.h"

namespace bm::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Nested(2) gives [[]], so the number of levels equals the JSON depth, and the empty innermost
// array counts too.
std::string Nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }
// DeepObjects(2) gives {"a": {"a": 1}}, so the depth limit is also tried on objects, where the
// place in the message is made of keys.
std::string DeepObjects(int levels) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += "{\"a\": ";
    return s + "1" + std::string(levels, '}');
}

TEST(TextFileTest, BadJsonIsAnErrorNamingThePlaceAndNeverThrows) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<const char*> mustName;
    } cases[] = {
        {"number beyond a double",
         R"({"objects": [{"position": [1e400, 0, 0]}]})",
         {"doc.json: bad JSON at line 1", "objects[0].position[0]", "out of range", "1e400"}},
        {"negative number beyond a double", "{\"a\": {\"b\": -2e308}}", {"a.b", "out of range"}},
        {"number beyond a double on a later line", "{\n  \"x\": 1,\n  \"y\": 1e999\n}", {"line 3", "y"}},
        {"key given twice",
         R"({"scene": "S", "objects": [{"name": "A", "tag": "x", "name": "B"}]})",
         {"objects[0].name", "\"name\" is given twice"}},
        {"key given twice at the top", R"({"a": 1, "a": 1})", {"\"a\" is given twice"}},
        {"nested too deep", Nested(kMaxJsonDepth + 1), {"deeper than 256"}},
        {"objects nested too deep", DeepObjects(300), {"a.a.a", "deeper than 256"}},
        {"trailing comma", "{\"objects\": [1,]}", {"line 1", "objects[1]"}},
        {"cut off", "{\"a\": [\n", {"line 2", "end of input"}},
        {"empty", "", {"bad JSON", "(top)"}},
        {"ill-formed UTF-8 in a string", "{\"tag\": \"a\xff\"}", {"tag", "UTF-8"}},
        {"text after the document", "{} x", {"bad JSON"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a recognisable value, so even a partial write by a failed parse would show.
        Json out = "untouched";
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, "doc.json", out, error));
        EXPECT_THAT(error, HasSubstr("doc.json: bad JSON"));
        for (const char* part : c.mustName) EXPECT_THAT(error, HasSubstr(part));
        EXPECT_TRUE(IsValidUtf8(error));
        EXPECT_EQ(out, "untouched");  // nothing of a bad document is kept
    }
}

TEST(TextFileTest, GoodJsonParsesAsTheLibraryReadsIt) {
    // Nested(kMaxJsonDepth) is the deepest text allowed; one level more is refused in the test
    // above. In the second text the key "x" occurs twice but in different objects, which is not a
    // duplicate.
    const std::string texts[] = {
        R"({"scene": "S", "objects": [{"name": "A", "children": [{"name": "A"}]}], "n": [1, -2, 2.5, 1e308]})",
        R"({"a": {"x": 1}, "b": {"x": 2}, "s": "caf\u00e9 \ud83d\ude00"})",
        Nested(kMaxJsonDepth),
        "[]",
        "  \"just text\"  ",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        Json out;
        std::string error;
        EXPECT_TRUE(ParseJson(text, "doc.json", out, error)) << error;
        EXPECT_EQ(out, Json::parse(text));
    }
}

// Each bad byte gets its own U+FFFD (EF BF BD), not one per broken sequence: the cut-off E2 82
// becomes two, the surrogate ED A0 80 three.
TEST(TextFileTest, IllFormedUtf8IsFoundAndReplaced) {
    struct Case {
        const char* name;
        std::string text;
        std::string replaced;  // empty when the text is well formed
    } cases[] = {
        {"ASCII", "Level 3", ""},
        {"two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", ""},
        {"stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz"},
        {"lone lead byte at the end", "ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"UTF-16 surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"byte FF", "\xFF", "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidUtf8(c.text), c.replaced.empty());
        EXPECT_EQ(ValidUtf8(c.text), c.replaced.empty() ? c.text : c.replaced);
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text)));
    }
}

TEST(TextFileTest, ValuesWithIllFormedTextCanAlwaysBeWrittenOut) {
    Json j = {{"tag", "bad\xFF"}, {"list", {"ok", {{"deep", "\xC0"}}}}, {"n", 3}};
    // Keys can be ill-formed as well as values, and repairing one means the entry is found under a
    // new key afterwards.
    j["store"]["key\xFE"] = "value";
    // Shows that the value really is unwritable first; otherwise the later success would prove
    // nothing.
    ASSERT_THROW(static_cast<void>(j.dump()), Json::type_error);  // what the dump used to do
    MakeValidUtf8(j);
    std::string text;
    ASSERT_NO_THROW(text = j.dump());
    EXPECT_EQ(j["tag"], "bad\xEF\xBF\xBD");
    EXPECT_EQ(j["list"][1]["deep"], "\xEF\xBF\xBD");
    EXPECT_EQ(j["store"]["key\xEF\xBF\xBD"], "value");
    EXPECT_EQ(j["n"], 3);
}

}  // namespace
}  // namespace bm::test
