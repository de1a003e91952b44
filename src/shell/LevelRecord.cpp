/*
 * Rates a completed level with one to three stars and keeps the best results per level. Started
 * notes the game time; Frame waits for GameManager to report completion, then does everything in
 * one pass: rate, merge with the stored record, save, and update the panel. The static helpers
 * hold the key names, clock format, rating and star colours, and other components use some of them
 * to show the same record.
 */
#include "shell/LevelRecord.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/device/Store.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "shell/GameManager.h"
#include "shell/Preferences.h"

namespace bm {

void LevelRecord::Bind(TypeBuilder<LevelRecord>& t) {
    FIELD(t, stars);
    FIELD(t, bestText);
    FIELD(t, threeStarShare);
    FIELD(t, twoStarShare);
    FIELD(t, threeStarSeconds);
    FIELD(t, twoStarSeconds);
    STATE(t, kept);
    STATE(t, earnedStars);
    // StarsFor tests the three-star limit first, so a two-star share above it would make two stars
    // impossible to earn.
    t.Check("twoStarShare", "must lie in 0..threeStarShare",
            [](const LevelRecord& r) { return r.twoStarShare >= 0 && r.twoStarShare <= r.threeStarShare; });
    t.Check("twoStarSeconds", "must be at least threeStarSeconds",
            [](const LevelRecord& r) { return r.threeStarSeconds >= 0 && r.twoStarSeconds >= r.threeStarSeconds; });
}

std::string LevelRecord::StarsKey(int level) { return "stars" + std::to_string(level); }
std::string LevelRecord::BestTimeKey(int level) { return "bestTime" + std::to_string(level); }

std::string LevelRecord::Clock(int seconds) {
    seconds = std::max(0, seconds);
    return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

int LevelRecord::StarsFor(bool timed, float secondsLeft, float countdown, float secondsTaken, float threeShare,
                          float twoShare, float threeSeconds, float twoSeconds) {
    if (timed) {
        // With 27 s left of 90 the share is 0.3, which gives two stars at the default limits of
        // 0.4 and 0.2. A countdown of 0 counts as share 0 instead of dividing by zero.
        const float share = countdown > 0 ? std::max(0.0f, secondsLeft) / countdown : 0.0f;
        return share >= threeShare ? 3 : share >= twoShare ? 2 : 1;
    }
    // Both limits are inclusive: by default 75 s still earns three stars, 120 s two, and anything
    // longer one.
    return secondsTaken <= threeSeconds ? 3 : secondsTaken <= twoSeconds ? 2 : 1;
}

void LevelRecord::Light(const std::vector<Text*>& stars, int count) {
    for (size_t i = 0; i < stars.size(); ++i) {
        if (!stars[i]) continue;
        // A null entry still uses up its position, so a missing icon does not cause a later one to
        // be lit in its place.
        stars[i]->color = static_cast<int>(i) < count ? kLit : kUnlit;
    }
}

void LevelRecord::Started() { startedAt = Time::time; }

void LevelRecord::Frame() {
    const GameManager* gm = GameManager::instance.Get();
    if (kept || !gm || !gm->Completed() || gm->Over()) return;
    kept = true;
    const double taken = Time::time - startedAt;
    // Whole seconds as the panel's result line shows them; a stored 0 means "never completed".
    const int seconds = std::max(1, static_cast<int>(std::lround(std::max(0.0, taken))));
    // The rating uses the exact time, not the rounded `seconds` that is stored and shown.
    earnedStars = StarsFor(gm->HadCountdown(), gm->TimeLeft(), gm->CountdownStart(), static_cast<float>(taken),
                           threeStarShare, twoStarShare, threeStarSeconds, twoStarSeconds);
    const int level = Preferences::Instance().Level();
    Store& store = Store::Instance();
    const int best = store.GetInt(BestTimeKey(level), 0);
    // A stored 0 must stay out of the minimum, or it would win against every real time. A best of
    // 80 survives a run of 95.
    const int bestNow = best > 0 ? std::min(best, seconds) : seconds;
    store.SetInt(BestTimeKey(level), bestNow);
    // Stars and time are merged separately, so the two stored bests may come from different runs.
    store.SetInt(StarsKey(level), std::max(store.GetInt(StarsKey(level), 0), earnedStars));
    store.Save();
    Log::Info(fmt::format("Level {}: {} stars in {}, best {}", level, earnedStars, Clock(seconds), Clock(bestNow)));
    std::vector<Text*> lit;
    for (const Ref<Text>& s : stars) lit.push_back(s.Get());
    Light(lit, earnedStars);
    // `best` still holds the value from before this run. A first completion or a faster time reads
    // "New best time"; an equal time reads "Best time".
    if (bestText) bestText->text = (bestNow < best || best == 0 ? "New best time " : "Best time ") + Clock(bestNow);
}

}  // namespace bm
