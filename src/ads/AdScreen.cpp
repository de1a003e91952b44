#include "ads/AdScreen.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/services/AdService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bm {

void AdScreen::Bind(TypeBuilder<AdScreen>& t) {
    FIELD(t, panel);
    FIELD(t, title);
    FIELD(t, progress);
    FIELD(t, closeButton);
    FIELD(t, skipButton);
    FIELD(t, banner);
    FIELD(t, closeAfterSeconds);
    FIELD(t, showHeadless);
    STATE(t, soundHeld);
    CALL(t, btnClose);
    CALL(t, btnSkip);
}

namespace {
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go && go->active() != active) go->SetActive(active);
}
std::string NetworkName(const std::string& network) {
    if (network == "admob") return "AdMob";
    if (network == "audienceNetwork") return "Audience Network";
    if (network == "ostrel") return "Ostrel";
    return network;
}
}  // namespace

void AdScreen::Created() {
    if (instance && instance.Get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    if (!gameObject()->parent()) World::Get().DontDestroyOnLoad(gameObject());
}

void AdScreen::LateFrame() {
    if (instance.Get() != this) return;
    const bool shows = showHeadless || !Engine::Options().headless;
    const AdService::Shown* top = nullptr;
    bool bannerUp = false;
    const std::vector<AdService::Shown> up = AdService::OnScreen();
    for (const AdService::Shown& s : up) {
        if (s.format == "banner")
            bannerUp = true;
        else if (s.format != "native")
            top = &s;
    }
    SetActive(banner, shows && bannerUp);
    const bool full = shows && top;
    // The panel takes the presses from here on; whatever the player held goes up with it.
    if (full && panel && !panel->active()) Input::ReleaseAll();
    SetActive(panel, full);
    if (full) {
        if (title) title->text = NetworkName(top->network) + " " + top->format;
        const double ratio = top->duration > 0 ? top->elapsed / top->duration : 1;
        if (progress) progress->fill = static_cast<float>(std::min(1.0, std::max(0.0, ratio)));
        SetActive(skipButton, top->rewarded);
        SetActive(closeButton, !top->rewarded && top->elapsed >= closeAfterSeconds);
    }
    // Keys and gamepad sticks reach the game past the panel: while it is up they steer nothing.
    if (full != axesHeld) {
        Input::SetAxesMuted(full);
        axesHeld = full;
    }
    // A full-screen ad holds the game's sound, as a phone's does; the game's own pause is left as
    // it was when the ad ends.
    if (full && !soundHeld && !AudioSystem::IsPaused()) {
        AudioSystem::SetPaused(true);
        soundHeld = true;
    } else if (!full && soundHeld) {
        AudioSystem::SetPaused(false);
        soundHeld = false;
    }
}

void AdScreen::Removed() {
    if (soundHeld) AudioSystem::SetPaused(false);
    if (axesHeld) Input::SetAxesMuted(false);
    axesHeld = false;
    soundHeld = false;
}

void AdScreen::btnClose() { AdService::CloseFullScreen(); }

void AdScreen::btnSkip() { AdService::CloseFullScreen(); }  // before its end: unrewarded

}  // namespace bm
