#include "bots/Autoplay.h"

#include <map>
#include <set>

#include "bots/MenuBot.h"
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
    std::unique_ptr<MenuBot> menus;  // set when the bots play from the very start
    std::map<int, Autoplay::Factory> factories;
    std::unique_ptr<LevelBot> bot;
    Ref<LevelManager> manager;  // the level set-up the running bot belongs to
    int level = 0;
    std::set<int> toldMissing;  // levels already said to have no bot
    double completeSince = -1;  // unscaled time the level-complete panel came up
    bool toldPlayedThrough = false;
};

State& S() {
    static State s;
    return s;
}

// Seconds the level-complete panel stays up before the driver presses Next, so a person watching
// sees the result.
constexpr double kNextAfter = 2.0;

void PressNextWhenComplete(const LevelManager& manager) {
    State& s = S();
    // The last level's result has no Next: the game is played through.
    GameObject* result = World::Get().FindPath("Canvas/LevelComplete");
    if (result && result->activeInTree() && s.level >= static_cast<int>(manager.Levels.size()) &&
        !s.toldPlayedThrough) {
        s.toldPlayedThrough = true;
        Log::Info("autoplay: the last level is complete, the game is played through");
    }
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

// Nothing a bot pressed or held (a throttle, a joint, a finger) carries over to the next one.
void LetGo() {
    Input::ReleaseAll();
    Input::ReleaseHeldAxes();
}

}  // namespace

void Autoplay::Enable() { S().enabled = true; }
void Autoplay::DriveMenus() { S().menus = std::make_unique<MenuBot>(); }
bool Autoplay::Enabled() { return S().enabled; }
void Autoplay::Register(int level, Factory factory) { S().factories[level] = std::move(factory); }

void Autoplay::BeforeFrame(float dt) {
    State& s = S();
    if (!s.enabled) return;
    if (s.menus) Dispatch("the menu bot", [&] { s.menus->Step(); });
    LevelManager* manager = World::Get().FindInScenes<LevelManager>();
    int level = manager ? manager->CurrentLevel() : 0;
    if (!manager || level <= 0) {
        if (s.bot) LetGo();
        s.bot.reset();
        s.manager = nullptr;
        s.level = 0;
        return;
    }
    if (!s.bot || s.manager.Get() != manager || s.level != level) {
        LetGo();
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
    PressNextWhenComplete(*manager);
}

void Autoplay::Reset() {
    State& s = S();
    s = State{};
}

}  // namespace bm
