#include "bots/Autoplay.h"

#include <map>
#include <set>

#include "platform/core/Dispatch.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "shell/LevelManager.h"

namespace bm {

namespace {

struct State {
    bool enabled = false;
    std::map<int, Autoplay::Factory> factories;
    std::unique_ptr<LevelBot> bot;
    Ref<LevelManager> manager;  // the level set-up the running bot belongs to
    int level = 0;
    std::set<int> toldMissing;  // levels already said to have no bot
    double completeSince = -1;  // unscaled time the level-complete panel came up
};

State& S() {
    static State s;
    return s;
}

// Seconds the level-complete panel stays up before the driver presses Next, so a person watching
// sees the result.
constexpr double kNextAfter = 2.0;

void PressNextWhenComplete() {
    State& s = S();
    GameObject* next = World::Get().FindPath("Canvas/LevelComplete/Next");
    if (!next || !next->activeInTree()) {
        s.completeSince = -1;
        return;
    }
    if (s.completeSince < 0) s.completeSince = Time::unscaledTime;
    if (Time::unscaledTime - s.completeSince < kNextAfter) return;
    if (Input::ModalLayer()) return;  // an ad is up over the panel: wait until it has gone
    Input::Click(next);
    s.completeSince = Time::unscaledTime + 5;  // one press, not one a frame while the scene changes
}

}  // namespace

void Autoplay::Enable() { S().enabled = true; }
bool Autoplay::Enabled() { return S().enabled; }
void Autoplay::Register(int level, Factory factory) { S().factories[level] = std::move(factory); }

void Autoplay::BeforeFrame(float dt) {
    State& s = S();
    if (!s.enabled) return;
    LevelManager* manager = World::Get().FindInScenes<LevelManager>();
    int level = manager ? manager->CurrentLevel() : 0;
    if (!manager || level <= 0) {
        if (s.bot) {
            Input::ReleaseAll();
            Input::ReleaseHeldAxes();
        }
        s.bot.reset();
        s.manager = nullptr;
        s.level = 0;
        return;
    }
    if (!s.bot || s.manager.Get() != manager || s.level != level) {
        // Nothing the last level's bot held (a throttle, a joint) carries into this level.
        Input::ReleaseAll();
        Input::ReleaseHeldAxes();
        s.bot.reset();
        s.manager = manager;
        s.level = level;
        auto f = s.factories.find(level);
        if (f != s.factories.end()) {
            s.bot = f->second();
            Log::Info("autoplay: the bot plays level " + std::to_string(level));
        } else if (s.toldMissing.insert(level).second) {
            Log::Warning("autoplay: level " + std::to_string(level) + " has no bot; it waits for the player");
        }
    }
    if (s.bot) Dispatch("the level's bot", [&] { s.bot->Step(dt); });
    PressNextWhenComplete();
}

void Autoplay::Reset() {
    State& s = S();
    s = State{};
}

}  // namespace bm
