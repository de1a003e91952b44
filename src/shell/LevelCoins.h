#pragma once
#include <string>

#include "platform/core/Component.h"

namespace bm {

class Text;

/// The coins of a level: when the level is completed it earns coins by the time left on its
/// countdown (a fixed amount where it has none), adds them to the player's purse in the store
/// (key "coins") and shows them on the level-complete panel; the HUD shows the purse. The Double
/// coins reward adds the level's coins once more, once.
class LevelCoins : public Component {
public:
    static void Bind(TypeBuilder<LevelCoins>& t);

    /// The level scene's coin counter.
    static inline Ref<LevelCoins> instance;
    /// The store key of the player's purse.
    static constexpr const char* kPurseKey = "coins";

    Ref<Text> hudText;           ///< the purse on the HUD
    Ref<Text> resultText;        ///< the level's coins on the level-complete panel
    int baseCoins = 50;          ///< coins of a level with a countdown, before the time left
    int coinsPerSecondLeft = 2;  ///< coins for each whole second left on the countdown
    int untimedCoins = 100;      ///< coins of a level without a countdown

    /// Coins for a completed level: with a countdown, base + per second × whole seconds left.
    static int CoinsFor(bool timed, float secondsLeft, int base, int perSecond, int untimed);

    void Created() override;
    void Started() override;
    void Frame() override;
    /// Adds the level's coins to the purse once more (the Double coins reward); once a level.
    void DoubleOnce();

private:
    void ShowPurse();

    int earned = 0;        ///< coins this level earned (doubled included)
    bool counted = false;  ///< the level's coins are in the purse
    bool doubled = false;  ///< Double coins was given
};

}  // namespace bm
