// The waiting file's lines: what Format writes Parse reads back, and nothing else passes.
#include <gtest/gtest.h>

#include "platform/services/AnalyticsWaitingFile.h"

namespace bm {
namespace {

TEST(AnalyticsWaitingFile, ALineReadsBackAsTheEventItWasWrittenFrom) {
    // The time has a fraction that binary floating point holds exactly, so it can be compared for
    // equality. The two spaces in the name and the 3.0 would change if the body were parsed and
    // written anew instead of being kept as text.
    AnalyticsWaitingFile::Line written{"id-1", "facebook", 1700000000.25, "run-1",
                                       R"({"kind":"appEvent","name":"Level Completed  ","value":3.0})"};
    std::string text = AnalyticsWaitingFile::Format(written);
    ASSERT_EQ(text.back(), '\n');
    // Format ends the line with a newline, and Parse is given the line without it.
    text.pop_back();
    AnalyticsWaitingFile::Line read;
    std::string problem;
    ASSERT_TRUE(AnalyticsWaitingFile::Parse(text, read, problem)) << problem;
    EXPECT_EQ(read.id, written.id);
    EXPECT_EQ(read.service, written.service);
    EXPECT_EQ(read.time, written.time);
    EXPECT_EQ(read.session, written.session);
    EXPECT_EQ(read.body, written.body);
}

TEST(AnalyticsWaitingFile, ALineOfAnotherShapeIsNoEvent) {
    // Each line is paired with a fragment its problem text must contain. A missing key and one of
    // the wrong type give the same message. The body must be a string holding JSON, so a plain
    // object is refused, and one extra key is enough to reject a line.
    const std::pair<const char*, const char*> cases[] = {
        {"", "not a JSON object"},
        {"{", "not a JSON object"},
        {"[1, 2]", "not a JSON object"},
        {R"({"service":"fabric","time":1,"session":"s","body":"{}"})", "\"id\" is not text"},
        {R"({"id":7,"service":"fabric","time":1,"session":"s","body":"{}"})", "\"id\" is not text"},
        {R"({"id":"a","service":"fabric","time":"1","session":"s","body":"{}"})", "\"time\" is not a number"},
        {R"({"id":"a","service":"fabric","time":1,"session":"s","body":{}})", "\"body\" is not text"},
        {R"({"id":"a","service":"fabric","time":1,"session":"s","body":"{}","more":1})", "keys of no event"},
        {R"({"id":"a","service":null,"time":1,"session":"s","body":"{}"})", "\"service\" is not text"},
    };
    for (auto& [text, named] : cases) {
        SCOPED_TRACE(text);
        AnalyticsWaitingFile::Line line;
        std::string problem;
        EXPECT_FALSE(AnalyticsWaitingFile::Parse(text, line, problem));
        EXPECT_NE(problem.find(named), std::string::npos) << problem;
    }
}

}  // namespace
}  // namespace bm
