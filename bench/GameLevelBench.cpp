// Frames per second of every level of the real game scene, drawn at 1280x720 the way the window
// runs it, with the truck driven round. Run it the way the figures in bench/README-render.md
// were taken:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/default/bench/GameLevelBench
// BM_Menu draws the main menu over its live 3D backdrop. BENCH_ANTIALIAS=off|msaa2|msaa4|fxaa and
// BENCH_SHADOWFILTER=hard|pcf try other drawing settings than content/settings.json's.
#include <string>

#include "OffscreenStage.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Settings.h"
#include "platform/device/Store.h"
#include "platform/input/Input.h"
#include "platform/render/Screenshot.h"
#include "shell/LevelManager.h"
#include "shell/Preferences.h"

namespace {

const std::string kContent = BM_SOURCE_DIR "/content";

benchstage::Stage& TheStage() {
    static benchstage::Stage s = [] {
        std::string error;
        if (!bm::Settings::LoadBase(kContent + "/settings.json", error)) std::fprintf(stderr, "%s\n", error.c_str());
        nlohmann::json render = nlohmann::json::object();
        if (const char* aa = std::getenv("BENCH_ANTIALIAS")) render["antialias"] = aa;
        if (const char* f = std::getenv("BENCH_SHADOWFILTER")) render["shadowFilter"] = f;
        if (!render.empty() && !bm::Settings::ApplyOverrideJson({{"render", render}}, "BENCH_*", error))
            std::fprintf(stderr, "%s\n", error.c_str());
        bm::Store::Instance().OpenInMemory();
        return benchstage::Stage(kContent);
    }();
    return s;
}

// Starts the game scene at the level, as the loading screen does once the player picked it.
bool StartLevel(int level, std::string* error) {
    bm::Engine::ResetWorld();
    bm::Input::HoldAxis("Vertical", 0);
    bm::Preferences::Instance().SetLevel(level);
    if (!bm::SceneManager::Get().LoadBuildOrder()) {
        *error = "content/build.json does not load";
        return false;
    }
    return bm::SceneManager::Get().LoadSceneNow("Game", error);
}

int LevelCount() {
    std::string error;
    if (!TheStage().ok || !StartLevel(1, &error)) return 0;
    bm::FrameLoop::Get().Step(1.0f / 60.0f);
    auto* levels = bm::World::Get().FindObjectOfType<bm::LevelManager>();
    return levels ? static_cast<int>(levels->Levels.size()) : 0;
}

void BM_GameLevel(benchmark::State& state) {
    benchstage::Stage& st = TheStage();
    std::string error;
    if (!st.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    if (!StartLevel(static_cast<int>(state.range(0)), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    benchstage::SwitchOff();
    // The briefing and the three-second fade from black play out first (the fade's full-screen
    // blend is a start-up cost, not the level's); then the truck drives round in a tight circle
    // near its start for the timed frames, so the view moves but the level never ends, however
    // many frames run.
    for (int i = 0; i < 4 * 60; ++i) st.Frame();
    bm::Input::HoldAxis("Vertical", 1);
    bm::Input::HoldAxis("Horizontal", 1);
    for (auto _ : state) st.Frame();
    bm::RenderSystem::Get().Finish();
    // BENCH_SHOT=DIR keeps a picture of each level's last frame, to see what was measured.
    if (const char* dir = std::getenv("BENCH_SHOT")) {
        const std::string file = std::string(dir) + "/level" + std::to_string(state.range(0)) + ".png";
        if (!bm::Screenshot::Take(file, st.window->drawableWidth(), st.window->drawableHeight(), &error))
            std::fprintf(stderr, "GameLevelBench: %s\n", error.c_str());
    }
    bm::Input::HoldAxis("Vertical", 0);
    bm::Input::HoldAxis("Horizontal", 0);
    benchstage::Report(state);
}

// The main menu as the game shows it after the splash: its buttons over the 3D zoo, the camera
// circling.
void BM_Menu(benchmark::State& state) {
    benchstage::Stage& st = TheStage();
    std::string error;
    if (!st.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    bm::Engine::ResetWorld();
    if (!bm::SceneManager::Get().LoadBuildOrder() || !bm::SceneManager::Get().LoadSceneNow("MainMenu", &error)) {
        state.SkipWithError(error.empty() ? "content/build.json does not load" : error.c_str());
        return;
    }
    benchstage::SwitchOff();
    for (int i = 0; i < 60; ++i) st.Frame();
    for (auto _ : state) st.Frame();
    bm::RenderSystem::Get().Finish();
    if (const char* dir = std::getenv("BENCH_SHOT")) {
        if (!bm::Screenshot::Take(std::string(dir) + "/menu.png", st.window->drawableWidth(),
                                  st.window->drawableHeight(), &error))
            std::fprintf(stderr, "GameLevelBench: %s\n", error.c_str());
    }
    benchstage::Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = LevelCount();
    if (levels == 0) std::fprintf(stderr, "GameLevelBench: the game scene has no levels to draw\n");
    for (int level = 1; level <= levels; ++level)
        benchstage::TimedFrames(benchmark::RegisterBenchmark("BM_GameLevel", BM_GameLevel)->Arg(level));
    if (levels > 0) benchstage::TimedFrames(benchmark::RegisterBenchmark("BM_Menu", BM_Menu));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
