/*
 * Pays out a level's coins once it is completed and keeps the purse in the store. Frame polls
 * GameManager until the level counts as completed and not over, then works out the coins, saves
 * the new purse and fills the result text. DoubleOnce builds on that result, so it has an effect
 * only after Frame has counted. The flags `counted` and `doubled` keep each payment from happening
 * twice.
 */
#include "shell/LevelCoins.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Store.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"

namespace bm {

void LevelCoins::Bind(TypeBuilder<LevelCoins>& t) {
    FIELD(t, hudText);
    FIELD(t, resultText);
    FIELD(t, baseCoins);
    FIELD(t, coinsPerSecondLeft);
    FIELD(t, untimedCoins);
    STATE(t, earned);
    STATE(t, counted);
    STATE(t, doubled);
    CALL(t, DoubleOnce);
    t.Check("baseCoins", "must not be negative", [](const LevelCoins& c) { return c.baseCoins >= 0; });
    t.Check("coinsPerSecondLeft", "must not be negative",
            [](const LevelCoins& c) { return c.coinsPerSecondLeft >= 0; });
    t.Check("untimedCoins", "must not be negative", [](const LevelCoins& c) { return c.untimedCoins >= 0; });
}

int LevelCoins::CoinsFor(bool timed, float secondsLeft, int base, int perSecond, int untimed) {
    if (!timed) return untimed;
    // Negative, infinite and NaN times all count as 0 seconds left, so the level still earns its
    // base coins.
    const float whole = std::isfinite(secondsLeft) ? std::floor(std::max(0.0f, secondsLeft)) : 0.0f;
    // The cap comes before the cast because converting a float too large for int is undefined.
    // With the defaults, 12.9 s left gives 50 + 2 × 12 = 74.
    return base + perSecond * static_cast<int>(std::min(whole, 100000.0f));
}

void LevelCoins::Created() { instance = this; }

void LevelCoins::Started() { ShowPurse(); }

void LevelCoins::ShowPurse() {
    if (hudText) hudText->text = std::to_string(Store::Instance().GetInt(kPurseKey, 0));
}

void LevelCoins::Frame() {
    const GameManager* gm = GameManager::instance.Get();
    // Counted once, when the level-complete panel is the end that shows.
    if (counted || !gm || !gm->Completed() || gm->Over()) return;
    counted = true;
    earned = CoinsFor(gm->HadCountdown(), gm->TimeLeft(), baseCoins, coinsPerSecondLeft, untimedCoins);
    Store& store = Store::Instance();
    store.SetInt(kPurseKey, store.GetInt(kPurseKey, 0) + earned);
    store.Save();
    Log::Info(fmt::format("Coins: +{}", earned));
    if (resultText) resultText->text = fmt::format("+{} coins", earned);
    ShowPurse();
}

void LevelCoins::DoubleOnce() {
    // A call before the coins are counted leaves `doubled` false, so a later call can still pay.
    if (!counted || doubled) return;
    doubled = true;
    Store& store = Store::Instance();
    // The purse must grow before `earned` is doubled below: for 74 coins it gets 74 twice, and
    // `earned` ends at 148, the sum of both.
    store.SetInt(kPurseKey, store.GetInt(kPurseKey, 0) + earned);
    store.Save();
    Log::Info(fmt::format("Double coins: +{}", earned));
    earned *= 2;
    if (resultText) resultText->text = fmt::format("+{} coins (doubled)", earned);
    ShowPurse();
}

}  // namespace bm
