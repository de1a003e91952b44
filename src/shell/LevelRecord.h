#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bm {

class Text;

/// A level's record: when the level is completed it earns one to three stars (by the share of
/// its countdown left, or where it has none by the time taken) and keeps the best of them and
/// the best time in the store ("stars" and "bestTime" followed by the level number; the time
/// in whole seconds as the result line shows it, at least 1), and shows the stars and the best
/// time on the level-complete
/// panel. The level-selection cards show them (LevelCardRecords).
class LevelRecord : public Component {
public:
    static void Bind(TypeBuilder<LevelRecord>& t);

    std::vector<Ref<Text>> stars;  ///< the panel's three star icons, lit as earned
    Ref<Text> bestText;            ///< the best-time line on the panel
    float threeStarShare = 0.4f;   ///< share of the countdown left for three stars
    float twoStarShare = 0.2f;     ///< share left for two stars
    float threeStarSeconds = 75;   ///< seconds taken for three stars, without a countdown
    float twoStarSeconds = 120;    ///< seconds taken for two stars, without a countdown

    /// Colours of a lit and an unlit star.
    static constexpr Color kLit{1.0f, 0.76f, 0.18f, 1};
    static constexpr Color kUnlit{0.3f, 0.34f, 0.42f, 0.9f};

    /// The store keys of level `level`'s best stars and best time.
    static std::string StarsKey(int level);
    static std::string BestTimeKey(int level);
    /// "m:ss" of whole seconds.
    static std::string Clock(int seconds);
    /// Stars for a completed level.
    static int StarsFor(bool timed, float secondsLeft, float countdown, float secondsTaken, float threeShare,
                        float twoShare, float threeSeconds, float twoSeconds);
    /// Lights the first `count` of `stars`.
    static void Light(const std::vector<Text*>& stars, int count);

    void Started() override;
    void Frame() override;

private:
    double startedAt = 0;  ///< game time the level started
    bool kept = false;     ///< the record is stored
    int earnedStars = 0;   ///< stars of this completion
};

}  // namespace bm
