/*
 * Checks how drawing settings are taken from JSON and kept in step with the process-wide Settings
 * store. Read turns a JSON document into a DrawingSettings value, and Current gives the value for
 * the settings in force. The tests go from single documents, to the game's own settings file, to a
 * run of changes through Settings. That last run alters shared state, so it saves the settings
 * first and puts them back at the end.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>

#include "platform/device/Settings.h"
#include "platform/render/DrawingSettings.h"

namespace bm {

// Readable failures: the fields by name.
void PrintTo(const DrawingSettings& d, std::ostream* os) {
    *os << "{antialias " << static_cast<int>(d.antialias) << ", shadowFilter " << static_cast<int>(d.shadowFilter)
        << ", groundTextures " << d.groundTextures << ", uiShadows " << d.uiShadows << "}";
}

namespace {

TEST(DrawingSettings, EachKeyIsReadAndAnythingElseKeepsTheDefault) {
    // Fields not named in expected keep their defaults, so a row also checks that reading one key
    // leaves the others alone. The row that sets everything lists its values by position, so it
    // depends on the declaration order of the fields.
    struct Case {
        const char* settings;
        DrawingSettings expected;
    } cases[] = {
        {R"({})", {}},
        {R"({"render": {}, "ui": {}})", {}},
        {R"({"render": {"antialias": "msaa2"}})", {.antialias = Antialias::msaa2}},
        {R"({"render": {"antialias": "msaa4"}})", {.antialias = Antialias::msaa4}},
        {R"({"render": {"antialias": "fxaa"}})", {.antialias = Antialias::fxaa}},
        {R"({"render": {"antialias": "off"}})", {}},
        {R"({"render": {"shadowFilter": "hard"}})", {.shadowFilter = ShadowFilter::hard}},
        {R"({"render": {"shadowFilter": "pcf"}})", {}},
        {R"({"render": {"groundTextures": false}})", {.groundTextures = false}},
        {R"({"ui": {"shadows": false}})", {.uiShadows = false}},
        {R"({"render": {"antialias": "fxaa", "shadowFilter": "hard", "groundTextures": false},
             "ui": {"shadows": false}})",
         {Antialias::fxaa, ShadowFilter::hard, false, false}},
        // Words not listed, null, values of another kind, keys in the wrong place: defaults.
        {R"({"render": {"antialias": "msaa8", "shadowFilter": "soft"}})", {}},
        {R"({"render": {"antialias": "FXAA", "shadowFilter": "Hard"}})", {}},
        {R"({"render": {"antialias": null, "shadowFilter": null, "groundTextures": null}, "ui": {"shadows": null}})",
         {}},
        {R"({"render": {"antialias": 4, "shadowFilter": true, "groundTextures": "false"}, "ui": {"shadows": 0}})", {}},
        {R"({"render": "fxaa", "ui": false})", {}},
        {R"({"antialias": "fxaa", "groundTextures": false, "shadows": false})", {}},
        {R"([1, 2])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        EXPECT_EQ(DrawingSettings::Read(nlohmann::json::parse(c.settings)), c.expected);
    }
}

TEST(DrawingSettings, TheDefaultsAreTheValuesOfTheGamesSettingsFile) {
    std::ifstream in(std::string(BM_SOURCE_DIR) + "/content/settings.json");
    // Stops the test here if the file can't be opened, since parsing an empty stream would throw
    // instead of naming the file.
    ASSERT_TRUE(in) << "content/settings.json";
    const nlohmann::json file = nlohmann::json::parse(in);
    // The file names every drawing key, so each default is checked against it.
    for (const char* pointer : {"/render/antialias", "/render/shadowFilter", "/render/groundTextures", "/ui/shadows"})
        EXPECT_TRUE(file.contains(nlohmann::json::json_pointer(pointer))) << pointer;
    // A key missing from the file would read as its default and pass unnoticed here, which is why
    // the presence of each key is checked first.
    EXPECT_EQ(DrawingSettings::Read(file), DrawingSettings{});
}

TEST(DrawingSettings, TheCurrentValuesFollowEveryChangeOfTheSettings) {
    // A full copy, because Set, the override and LoadBase below all change settings that other
    // tests in the process share.
    const nlohmann::json saved = Settings::All();
    std::string error;
    Settings::Set({{"render", {{"antialias", "off"}, {"shadowFilter", "hard"}, {"groundTextures", true}}},
                   {"ui", {{"shadows", true}}}});
    EXPECT_EQ(DrawingSettings::Current().shadowFilter, ShadowFilter::hard);

    // The override names only ui.shadows; the values given to Set for the other keys are not
    // repeated.
    EXPECT_TRUE(Settings::ApplyOverrideJson({{"ui", {{"shadows", false}}}}, "test", error)) << error;
    EXPECT_FALSE(DrawingSettings::Current().uiShadows);
    // A refused override changes nothing.
    EXPECT_FALSE(
        Settings::ApplyOverrideJson({{"render", {{"groundTextures", false}, {"nonsense", 1}}}}, "test", error));
    // The refused override held a valid key, groundTextures, beside an unknown one. It still reads
    // true, so an override is taken whole or not at all, never by its good half.
    EXPECT_TRUE(DrawingSettings::Current().groundTextures);

    // After the base file is loaded, neither the values from Set nor the accepted override may
    // show through, as the result must equal the plain defaults.
    EXPECT_TRUE(Settings::LoadBase(std::string(BM_SOURCE_DIR) + "/content/settings.json", error)) << error;
    EXPECT_EQ(DrawingSettings::Current(), DrawingSettings{});

    // The checks above are EXPECTs, which carry on after a failure, so the settings are put back
    // even when one of them fails.
    Settings::Set(saved);
    EXPECT_EQ(DrawingSettings::Current(), DrawingSettings::Read(saved));
}

}  // namespace
}  // namespace bm
