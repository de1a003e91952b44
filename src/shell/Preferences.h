#pragma once
#include <cstdint>

namespace bm {

/// The player's progress between runs, kept in the persistent store under eight integer keys.
/// A plain object reached through Instance(); every setter rewrites all eight keys and flushes.
class Preferences {
public:
    /// The preferences as stored at the moment of the call.
    static Preferences& Instance();

    /// Reads the eight keys, each with its default when absent.
    void Load();
    /// Writes the eight keys, then flushes the store.
    void Save();
    /// Deletes every key of the whole store, flushes, then loads the defaults.
    void Reset();

    std::int32_t Level() const { return level_; }  ///< level being played, 1-based
    void SetLevel(std::int32_t v);
    std::int32_t LevelUnlock() const { return levelUnlock_; }  ///< highest level that may be started
    void SetLevelUnlock(std::int32_t v);
    std::int32_t Score() const { return score_; }  ///< stored only
    void SetScore(std::int32_t v);
    std::int32_t RateUs() const { return rateUs_; }  ///< main-menu openings plus one
    void SetRateUs(std::int32_t v);
    std::int32_t Control() const { return control_; }  ///< stored only
    void SetControl(std::int32_t v);
    std::int32_t SwordSelected() const { return swordSelected_; }  ///< stored only
    void SetSwordSelected(std::int32_t v);
    std::int32_t Sword1Unlock() const { return sword1Unlock_; }  ///< stored only
    void SetSword1Unlock(std::int32_t v);
    std::int32_t Sword2Unlock() const { return sword2Unlock_; }  ///< stored only
    void SetSword2Unlock(std::int32_t v);

private:
    std::int32_t level_ = 1;
    std::int32_t levelUnlock_ = 1;
    std::int32_t score_ = 0;
    std::int32_t rateUs_ = 1;
    std::int32_t control_ = 1;
    std::int32_t swordSelected_ = 1;
    std::int32_t sword1Unlock_ = 0;
    std::int32_t sword2Unlock_ = 0;
};

}  // namespace bm
