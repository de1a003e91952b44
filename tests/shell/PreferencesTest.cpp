// Saved preferences: defaults, the eight keys written by every setter, and Reset.
#include <filesystem>

#include "../support/HeadlessTest.h"
#include "shell/Preferences.h"

namespace bm::test {
namespace {

using PreferencesTest = HeadlessTest;

// The order must match the setters table in EverySetterWritesAllEightKeysAndSaves, which pairs the
// two by index. That test also relies on "level" being at index 0 and "sword2Unlock" at index 7.
const char* const kKeys[] = {"level",   "levelUnlock",   "score",        "rateUs",
                             "control", "swordSelected", "sword1Unlock", "sword2Unlock"};

TEST_F(PreferencesTest, EmptyStoreGivesTheDefaultsAndWritesNothing) {
    Preferences& p = Preferences::Instance();
    EXPECT_EQ(p.Level(), 1);
    EXPECT_EQ(p.LevelUnlock(), 1);
    EXPECT_EQ(p.Score(), 0);
    EXPECT_EQ(p.RateUs(), 1);
    EXPECT_EQ(p.Control(), 1);
    EXPECT_EQ(p.SwordSelected(), 1);
    EXPECT_EQ(p.Sword1Unlock(), 0);
    EXPECT_EQ(p.Sword2Unlock(), 0);
    // Reading a default must not create its entry, so the store is still empty after all eight
    // getters.
    EXPECT_TRUE(Store::Instance().Entries().empty());
}

TEST_F(PreferencesTest, EverySetterWritesAllEightKeysAndSaves) {
    using Setter = void (Preferences::*)(std::int32_t);
    const Setter setters[] = {&Preferences::SetLevel,        &Preferences::SetLevelUnlock,
                              &Preferences::SetScore,        &Preferences::SetRateUs,
                              &Preferences::SetControl,      &Preferences::SetSwordSelected,
                              &Preferences::SetSword1Unlock, &Preferences::SetSword2Unlock};
    for (size_t i = 0; i < std::size(setters); ++i) {
        SCOPED_TRACE(kKeys[i]);
        // Each round starts from an empty store with nothing pending; otherwise keys written in
        // the round before would satisfy the checks.
        Store::Instance().DeleteAll();
        Store::Instance().Save();
        (Preferences::Instance().*setters[i])(7);
        EXPECT_FALSE(Store::Instance().HasUnsavedChanges()) << "the setter flushes";
        EXPECT_EQ(Store::Instance().Entries().size(), 8u);
        for (const char* key : kKeys) EXPECT_TRUE(Store::Instance().Has(key)) << key;
        // 7 is no key's default (those are 0 or 1), so finding it here shows that the setter
        // changed its own key.
        EXPECT_EQ(Store::Instance().GetInt(kKeys[i]), 7);
        // Keys nobody changed are written with their defaults.
        if (i != 0) {
            // Round 0 is left out because there SetLevel itself has just made the value 7.
            EXPECT_EQ(Store::Instance().GetInt("level"), 1);
        }
        if (i != 7) {
            EXPECT_EQ(Store::Instance().GetInt("sword2Unlock"), 0);
        }
    }
}

TEST_F(PreferencesTest, InstanceReflectsWhatTheStoreHoldsAlsoAfterARestart) {
    const std::string file = ::testing::TempDir() + "/prefs_store.db";
    std::filesystem::remove(file);
    ASSERT_TRUE(Store::Instance().Open(file));
    Preferences::Instance().SetLevelUnlock(4);
    // This bypasses Preferences, so reading 3 on the next line shows that Level() follows the
    // store and not a value remembered from before.
    Store::Instance().SetInt("level", 3);  // written by someone else, not yet saved
    EXPECT_EQ(Preferences::Instance().Level(), 3);
    ASSERT_TRUE(Store::Instance().Open(file));  // as a new run: unsaved values are gone
    // SetLevelUnlock(4) saved all eight keys, level among them with its default 1. Reopening drops
    // the unsaved 3 and brings back that 1, while the saved 4 stays.
    EXPECT_EQ(Preferences::Instance().Level(), 1);
    EXPECT_EQ(Preferences::Instance().LevelUnlock(), 4);
    // The store lets go of the file before it is deleted.
    Store::Instance().OpenInMemory();
    std::filesystem::remove(file);
}

TEST_F(PreferencesTest, ResetClearsTheWholeStoreAndLoadsTheDefaults) {
    // This key is not one of the eight, so its absence after Reset shows that the whole store was
    // cleared and not just the preferences.
    Store::Instance().SetInt("PolicyAgreed", 1);
    Preferences::Instance().SetLevel(5);
    Preferences& p = Preferences::Instance();
    p.Reset();
    EXPECT_FALSE(Store::Instance().Has("PolicyAgreed"));
    EXPECT_TRUE(Store::Instance().Entries().empty());
    EXPECT_FALSE(Store::Instance().HasUnsavedChanges());
    EXPECT_EQ(p.Level(), 1);
}

}  // namespace
}  // namespace bm::test
