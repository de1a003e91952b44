/*
 * Checks web and store addresses and hands them to the system opener, passes the screen saver wish
 * on to SDL, and runs the busy indicator. An address goes through the scheme check first, then
 * into the service log, and a child process is started for it unless the run is headless. The
 * indicator is a small tree of objects built on the first show; later shows and hides switch its
 * root on and off. Two pieces of state outlive the calls: the last screen-awake wish and the
 * reference to that root.
 */
#include "platform/device/Device.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/BusySpinner.h"
#include "platform/time/FrameLoop.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"

// POSIX leaves it to the program to declare this; SpawnOpener passes it on so the opener inherits
// the game's environment.
extern char** environ;

namespace bm {
namespace {

bool g_screenAwake = false;

Ref<GameObject>& BusyRoot() {
    static Ref<GameObject> root;
    return root;
}

std::string LowerScheme(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    std::string s;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        s.push_back(static_cast<char>(std::tolower(c)));
    }
    return s;
}

// Starts the system opener with the address as its only argument; no shell ever sees it.
bool SpawnOpener(const std::string& url) {
    std::string program = "xdg-open";
    // The argument array takes writable char pointers, so both strings are local copies that live
    // until the spawn call returns.
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself rather than setting errno. Success means the
    // child was started; how it ends is not reported to the caller.
    if (rc != 0) {
        Log::Warning("could not start the system opener for \"" + url + "\": " + std::strerror(rc));
        return false;
    }
    // Reap the opener when it ends so it leaves no zombie behind; the frame never waits for it.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait with EINTR, which does not mean the child has ended, so
        // the wait is repeated.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

GameObject* CreateBusyIndicator() {
    Scene& persistent = World::Get().Persistent();
    auto rootOwned = std::make_unique<GameObject>(Device::kBusyIndicatorName);
    rootOwned->SetActive(false);  // built hidden; ShowBusyIndicator switches it on
    GameObject* root = persistent.AddRoot(std::move(rootOwned));
    if (auto* canvas = root->Add<Canvas>()) canvas->drawOrder = 32000;  // over every game layer

    auto spinnerOwned = std::make_unique<GameObject>("Spinner");
    spinnerOwned->SetActive(false);
    GameObject* spinner = persistent.AddRoot(std::move(spinnerOwned));
    // The spinner must stay the root's first child, since ShowBusyIndicator finds it with
    // Child(0).
    spinner->transform()->Reparent(root->transform(), false);
    spinner->transform()->SetLocalPosition({0, -160, 0});  // below the middle, clear of titles
    if (auto* rect = spinner->Add<UIRect>()) rect->size = {80, 80};
    // A ring of dots fading round the circle; the whole ring turns.
    constexpr int kDots = 8;
    for (int i = 0; i < kDots; ++i) {
        auto dotOwned = std::make_unique<GameObject>("Dot" + std::to_string(i));
        dotOwned->SetActive(false);
        GameObject* dot = persistent.AddRoot(std::move(dotOwned));
        dot->transform()->Reparent(spinner->transform(), false);
        // Dot 0 sits at 90 degrees, the top, and dot 2 at 180, the left. The alpha below falls
        // from 1.0 for dot 0 through 0.6 for dot 4 to 0.3 for dot 7.
        float angle = 90.0f + 360.0f * i / kDots;  // the ring turns clockwise: the fading dots trail
        float rad = angle * 3.14159265f / 180.0f;
        dot->transform()->SetLocalPosition({30 * std::cos(rad), 30 * std::sin(rad), 0});
        dot->transform()->SetLocalEuler({0, 0, angle});
        if (auto* rect = dot->Add<UIRect>()) rect->size = {14, 14};
        if (auto* image = dot->Add<Image>()) {
            image->color = Color{0.95f, 0.95f, 0.95f, 1.0f - 0.8f * i / kDots};
            image->raycastTarget = false;
        }
        dot->SetActive(true);
    }
    spinner->Add<BusySpinner>();
    spinner->SetActive(true);  // its parent is still hidden, so nothing starts yet
    return root;
}

}  // namespace

bool Device::IsOpenableURL(std::string_view url) {
    // Bytes are read as unsigned, so UTF-8 bytes from 0x80 up do not turn negative and count as
    // control characters.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return false;
    std::string scheme = LowerScheme(url);
    // Something must follow the colon: "market:" alone is refused.
    if (scheme == "market" || scheme == "itms-apps") return url.size() > scheme.size() + 1;
    if (scheme == "http" || scheme == "https") {
        std::string_view rest = url.substr(scheme.size() + 1);
        if (rest.substr(0, 2) != "//") return false;
        rest.remove_prefix(2);
        size_t hostEnd = rest.find_first_of("/?#");
        return hostEnd != 0 && !rest.empty();
    }
    return false;
}

std::string Device::JoinURL(std::string_view host, std::string_view path) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string url(host);
    if (!path.empty()) url.append("/").append(path);
    return url;
}

bool Device::OpenAddress(const std::string& url) {
    if (!IsOpenableURL(url)) {
        Log::Warning("refused to open \"" + url + "\": only http, https and store addresses are opened");
        return false;
    }
    // Recorded before the headless exit and before the spawn, so the entry is there even when no
    // opener starts.
    ServiceLog::Record("opened", nlohmann::json{{"url", url}});
    Log::Info("opening \"" + url + "\"");
    if (Engine::Options().headless) return true;
    return SpawnOpener(url);
}

void Device::Quit() { FrameLoop::Get().RequestQuit(); }

void Device::SetScreenAwake(bool awake) {
    // Stored ahead of the headless exit so ScreenAwake gives the same answer with or without a
    // window.
    g_screenAwake = awake;
    if (Engine::Options().headless) return;
    // The hint covers a window that is opened later; the call covers one that is open now.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, awake ? "0" : "1");
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (awake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool Device::ScreenAwake() { return g_screenAwake; }

void Device::ShowBusyIndicator(std::string_view untilScene) {
    // The tree is built once and reused. The awaited scene is overwritten on each show, so a call
    // without one also cancels an earlier wait.
    Ref<GameObject>& root = BusyRoot();
    if (!root) root = Ref<GameObject>(CreateBusyIndicator());
    GameObject* spinner = root->Child(0);
    if (auto* spin = spinner ? spinner->Find<BusySpinner>() : nullptr) spin->untilScene = untilScene;
    root->SetActive(true);
}

void Device::HideBusyIndicator() {
    // Before the first show the reference is empty and there is nothing to hide.
    if (Ref<GameObject>& root = BusyRoot()) root->SetActive(false);
}

bool Device::BusyIndicatorShown() {
    const Ref<GameObject>& root = BusyRoot();
    return root && root->active();
}

}  // namespace bm
