#include "ads/AdScreen.h"

#include <algorithm>

#include "ads/KorvoPrivacyPolicyController.h"
#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/services/AdService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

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
    FIELD(t, bannerAfterConsent);
    STATE(t, soundHeld);
    STATE(t, modalHeld);
    STATE(t, bandHeld);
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
    if (const Scene* scene = SceneManager::Get().ActiveScene()) homeScene = scene->name();
    if (!gameObject()->parent()) World::Get().DontDestroyOnLoad(gameObject());
}

float AdScreen::BannerBand() {
    // A phone's banner is about a fourteenth of the screen's short side, whichever way it is held.
    constexpr float kShare = 0.07f;
    const float pixels = kShare * static_cast<float>(std::min(Screen::Width(), Screen::Height()));
    return pixels / Screen::CanvasScale();
}

bool AdScreen::ConsentGiven() {
    if (!agreed) agreed = Store::Instance().GetInt(KorvoPrivacyPolicyController::kPolicyAgreedKey, 0) == 1;
    if (!agreed) return false;
    // Agreeing starts the next scene's load; until it is there the consent screen is still up.
    const Scene* scene = SceneManager::Get().ActiveScene();
    return !scene || scene->name() != homeScene;
}

void AdScreen::PlaceBanner(float band) {
    GameObject* strip = banner.Get();
    UIRect* r = strip ? strip->Find<UIRect>() : nullptr;
    if (!r || band <= 0) return;
    // Across the whole width, on the bottom edge or, where the screen has one, above the part of its
    // bottom a phone keeps for itself; the safe area's plain margin then parts it from the game.
    r->anchor = {0.5f, 0};
    r->pivot = {0.5f, 0};
    r->size = {Screen::CanvasSize().x, band};
    const float below = std::max(0.0f, Screen::SafeInsets().bottom - band - Screen::kSafeMargin);
    strip->transform()->SetLocalPosition({0, below, 0});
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
    // A full-screen ad is modal whether or not it is drawn: no press or click reaches the game
    // under it. Where it is drawn, whatever the player held goes up with it and the named axes read
    // 0; a headless run draws nothing, and the axes its scenario holds reach the game as they did
    // when the run was recorded.
    const bool modal = top != nullptr;
    const bool full = shows && top;
    if (modal != modalHeld) {
        Input::SetModalLayer(modal ? gameObject() : nullptr);
        modalHeld = modal;
    }
    if (full && panel && !panel->active()) Input::ReleaseAll();
    if (full != axesHeld) {
        Input::SetAxesMuted(full);
        axesHeld = full;
    }
    // The banner's band stays kept while a full-screen ad covers the banner, so nothing moves.
    const float band = bannerUp && (!bannerAfterConsent || ConsentGiven()) ? BannerBand() : 0;
    if (band != bandHeld) {
        Screen::SetBottomBand(band);
        bandHeld = band;
    }
    PlaceBanner(band);
    SetActive(banner, shows && band > 0 && !modal);
    SetActive(panel, full);
    if (full) {
        if (title) title->text = NetworkName(top->network) + " " + top->format;
        const double ratio = top->duration > 0 ? top->elapsed / top->duration : 1;
        if (progress) progress->fill = static_cast<float>(std::min(1.0, std::max(0.0, ratio)));
        SetActive(skipButton, top->rewarded);
        SetActive(closeButton, !top->rewarded && top->elapsed >= closeAfterSeconds);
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
    if (modalHeld) Input::SetModalLayer(nullptr);
    if (bandHeld > 0) Screen::SetBottomBand(0);
    axesHeld = false;
    modalHeld = false;
    soundHeld = false;
    bandHeld = 0;
}

void AdScreen::btnClose() { AdService::CloseFullScreen(); }

void AdScreen::btnSkip() { AdService::CloseFullScreen(); }  // before its end: unrewarded

}  // namespace bm
