#include "bots/MenuBot.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"

namespace bm {
namespace {

// A press takes two frames and a scene change a few more: the bot does not press twice meanwhile.
constexpr double kPressPause = 0.5;

bool Pressable(GameObject* go) {
    if (!go || !go->activeInTree()) return false;
    const Button* b = go->Find<Button>();
    return !b || (b->enabled() && b->clickable);
}

// The first level of the selection a player may start: the first card whose button takes presses.
std::string FirstOpenLevel() {
    GameObject* levels = World::Get().FindPath("Canvas/LevelSelection/Levels");
    if (!levels || !levels->activeInTree()) return "";
    for (int n = 1;; ++n) {
        const std::string path = "Canvas/LevelSelection/Levels/Level" + std::to_string(n);
        GameObject* card = World::Get().FindPath(path);
        if (!card) return "";
        if (Pressable(card)) return path;
    }
}

// What the screen asks for now, the most pressing first; empty when nothing.
std::string Wanted() {
    for (const char* path : {"Canvas/ConsentPanel/Continue", "Canvas/RateUsPanel/Box/Later", "Canvas/GameOver/Replay"})
        if (Pressable(World::Get().FindPath(path))) return path;
    if (std::string level = FirstOpenLevel(); !level.empty()) return level;
    if (Pressable(World::Get().FindPath("Canvas/MainMenu/Play"))) return "Canvas/MainMenu/Play";
    return "";
}

}  // namespace

void MenuBot::Step() {
    const std::string wanted = Wanted();
    if (wanted != shown_) {
        shown_ = wanted;
        shownSince_ = Time::unscaledTime;
    }
    if (shown_.empty() || Input::ModalLayer()) return;  // an ad is up: it takes every press until it goes
    if (Time::unscaledTime - shownSince_ < kPressAfter || Time::unscaledTime - lastPress_ < kPressPause) return;
    if (Input::Click(World::Get().FindPath(shown_))) lastPress_ = Time::unscaledTime;
}

}  // namespace bm
