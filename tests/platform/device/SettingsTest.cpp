/*
 * Exercises the process-wide settings tree by feeding it small JSON files and watching what is
 * accepted, what is refused and what the error text says. The fixture swaps in a two-key tree
 * before a test and puts the former tree back afterwards, so tests do not see each other's
 * changes. Refusals are checked by comparing a copy of the whole tree taken beforehand with the
 * tree afterwards, which would reveal a half-applied file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/Settings.h"

namespace bm {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before the Set below, because the tree belongs to the whole process and
        // TearDown can only restore what was copied here.
        saved_ = Settings::All();
        // The process id keeps test programs running side by side out of each other's folders.
        dir_ = fs::temp_directory_path() / ("bm-settings-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        Settings::Set({{"webHost", "https://ads.example.invalid"}, {"http", {{"timeoutSeconds", 10}}}});
    }
    void TearDown() override {
        Settings::Set(saved_);
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        std::string file = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test hands the path to Settings.
        std::ofstream(file) << text;
        return file;
    }
    nlohmann::json saved_;
    fs::path dir_;
};

TEST_F(SettingsTest, ABadFileIsAnErrorNamingTheFileAndPlaceAndChangesNothing) {
    struct Case {
        const char* name;
        const char* text;
        const char* mustName;
    } cases[] = {
        {"number beyond a double", R"({"http": {"timeoutSeconds": 1e400}})", "http.timeoutSeconds"},
        {"key given twice", R"({"webHost": "a", "webHost": "b"})", "\"webHost\" is given twice"},
        {"key given twice inside an object", R"({"http": {"timeoutSeconds": 1, "timeoutSeconds": 2}})",
         "http.timeoutSeconds"},
        {"cut off", "{\"http\": {\n", "line 2"},
    };
    const nlohmann::json before = Settings::All();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = Write("over.json", c.text), error;
        EXPECT_FALSE(Settings::ApplyOverride(file, error));
        EXPECT_THAT(error, HasSubstr(file + ": bad JSON"));
        EXPECT_THAT(error, HasSubstr(c.mustName));
        EXPECT_EQ(Settings::All(), before);
        // Without this, text left by ApplyOverride could satisfy the check on LoadBase's message.
        error.clear();
        EXPECT_FALSE(Settings::LoadBase(file, error));
        EXPECT_THAT(error, HasSubstr(c.mustName));
        EXPECT_EQ(Settings::All(), before);
    }
}

TEST_F(SettingsTest, AnOverrideOfKnownKeysIsLaidOver) {
    std::string error;
    // Overriding one key leaves its neighbours alone: 10 becomes 2.5 while webHost keeps the value
    // from SetUp.
    ASSERT_TRUE(Settings::ApplyOverride(Write("over.json", R"({"http": {"timeoutSeconds": 2.5}})"), error)) << error;
    EXPECT_EQ(Settings::Number("/http/timeoutSeconds"), 2.5);
    EXPECT_EQ(Settings::String("/webHost"), "https://ads.example.invalid");
}

TEST_F(SettingsTest, ANumberOutsideItsRangeIsAnErrorNamingTheKeyAndTheRangeAndChangesNothing) {
    std::string error;
    // The cases use keys such as audio.musicVolume that the fixture's small tree lacks, so the
    // full base file is loaded first.
    ASSERT_TRUE(Settings::LoadBase(std::string(BM_SOURCE_DIR) + "/content/settings.json", error)) << error;
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"http": {"maxBodyBytes": 1e300}})",
         "key \"http.maxBodyBytes\" is 1e+300; it takes a whole number from 1024 to 67108864"},
        {R"({"http": {"maxBodyBytes": 1e12}})", "key \"http.maxBodyBytes\" is 1e+12"},
        {R"({"http": {"maxBodyBytes": 4096.5}})", "key \"http.maxBodyBytes\" is 4096.5; it takes a whole number"},
        {R"({"http": {"timeoutSeconds": 0}})", "key \"http.timeoutSeconds\" is 0; it takes from 1 to 300"},
        {R"({"audio": {"musicVolume": 1.5}})", "key \"audio.musicVolume\" is 1.5; it takes from 0 to 1"},
        {R"({"testAds": {"admob": {"banner": {"loadSeconds": -1}}}})",
         "key \"testAds.admob.banner.loadSeconds\" is -1"},
        {R"({"analytics": {"batchSize": 0}})", "key \"analytics.batchSize\" is 0"},
        {R"({"analytics": {"gameAnalytics": {"endpoint": 5}}})",
         "key \"analytics.gameAnalytics.endpoint\" takes no number"},
    };
    const nlohmann::json before = Settings::All();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = Write("over.json", c.text);
        error.clear();
        EXPECT_FALSE(Settings::ApplyOverride(file, error));
        // The expected text starts right after the file name, so the key is named first. For 1e300
        // the message shows 1e+300.
        EXPECT_THAT(error, HasSubstr(file + ": " + c.says));
        EXPECT_EQ(Settings::All(), before);
    }
    // The edges themselves are allowed.
    error.clear();
    // 67108864 is the top of its range, while 1 and 0 are the bottom of theirs, so both ends count
    // as inside.
    EXPECT_TRUE(Settings::ApplyOverride(Write("edge.json", R"({"http": {"maxBodyBytes": 67108864, "timeoutSeconds": 1},
                                                               "audio": {"musicVolume": 0}})"),
                                        error))
        << error;
}

}  // namespace
}  // namespace bm
