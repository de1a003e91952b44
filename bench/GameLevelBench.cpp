// Frames per second of every level of the real game scene, drawn at 1280x720 the way the window
// runs it, with the truck driven round. Run it the way the figures in bench/README-render.md
// were taken:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/default/bench/GameLevelBench
// BM_Menu draws the main menu over its live 3D backdrop. BENCH_ANTIALIAS=off|msaa2|msaa4|fxaa,
// BENCH_SHADOWFILTER=hard|pcf and BENCH_GROUNDTEXTURES=true|false try other drawing settings
// than content/settings.json's; BENCH_SHADOW=N another shadow map size.
// BENCH_AB=KEY=A,B[;KEY=A,B] compares two values of drawing settings (keys under "render", e.g.
// shadowFilter=hard,pcf) within one run: each level is drawn with them in turns of 30 frames,
// ten turns each, and the median over the turns of each value's frame time is printed. On a
// host whose speed drifts by half within minutes, a comparison inside one run holds where
// separate runs do not. BENCH_LEVELS=2,9 limits it to some levels.
#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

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
        if (const char* g = std::getenv("BENCH_GROUNDTEXTURES")) render["groundTextures"] = std::string(g) == "true";
        if (!render.empty() && !bm::Settings::ApplyOverrideJson({{"render", render}}, "BENCH_*", error))
            std::fprintf(stderr, "%s\n", error.c_str());
        bm::Store::Instance().OpenInMemory();
        benchstage::Stage stage(kContent);
        if (const char* n = std::getenv("BENCH_SHADOW")) bm::RenderSystem::Get().SetShadowMapSize(std::atoi(n));
        return stage;
    }();
    return s;
}

// Starts the game scene at the level, as the loading screen does once the player picked it.
bool StartLevel(int level, std::string* error) {
    if (!TheStage().Fresh()) {
        *error = "the window cannot draw in a fresh engine context";
        return false;
    }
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
    auto* levels = bm::World::Get().FindInScenes<bm::LevelManager>();
    return levels ? static_cast<int>(levels->Levels.size()) : 0;
}

// Starts the level and plays out its briefing and the three-second fade from black (the fade's
// full-screen blend is a start-up cost, not the level's); then the truck drives round in a tight
// circle near its start, so the view moves but the level never ends, however many frames follow.
bool StartDrivingRound(int level, std::string* error) {
    if (!StartLevel(level, error)) return false;
    benchstage::SwitchOff();
    for (int i = 0; i < 4 * 60; ++i) TheStage().Frame();
    bm::Input::HoldAxis("Vertical", 1);
    bm::Input::HoldAxis("Horizontal", 1);
    return true;
}

void StopDriving() {
    bm::Input::HoldAxis("Vertical", 0);
    bm::Input::HoldAxis("Horizontal", 0);
}

void BM_GameLevel(benchmark::State& state) {
    benchstage::Stage& st = TheStage();
    std::string error;
    if (!st.ok) {
        state.SkipWithError("no GL context");
        return;
    }
    if (!StartDrivingRound(static_cast<int>(state.range(0)), &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) st.Frame();
    bm::RenderSystem::Get().Finish();
    // BENCH_SHOT=DIR keeps a picture of each level's last frame, to see what was measured.
    if (const char* dir = std::getenv("BENCH_SHOT")) {
        const std::string file = std::string(dir) + "/level" + std::to_string(state.range(0)) + ".png";
        if (!bm::Screenshot::Take(file, st.window->drawableWidth(), st.window->drawableHeight(), &error))
            std::fprintf(stderr, "GameLevelBench: %s\n", error.c_str());
    }
    StopDriving();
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
    if (!st.Fresh()) {
        state.SkipWithError("the window cannot draw in a fresh engine context");
        return;
    }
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

// A setting's value as JSON: true/false and numbers as such, anything else as a string.
nlohmann::json SettingValue(const std::string& text) {
    nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
    return v.is_discarded() ? nlohmann::json(text) : v;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int CompareSettings(const std::string& spec, int levels) {
    // KEY=A,B[;KEY=A,B...]: every key takes its first value in one turn and its second in the other.
    nlohmann::json turns[2] = {nlohmann::json::object(), nlohmann::json::object()};
    std::string names[2];
    std::stringstream pairs(spec);
    for (std::string pair; std::getline(pairs, pair, ';');) {
        const size_t eq = pair.find('='), comma = pair.find(',', eq == std::string::npos ? 0 : eq);
        if (eq == std::string::npos || comma == std::string::npos) {
            std::fprintf(stderr, "GameLevelBench: BENCH_AB wants KEY=A,B[;KEY=A,B], not \"%s\"\n", spec.c_str());
            return 2;
        }
        const std::string key = pair.substr(0, eq);
        const std::string values[2] = {pair.substr(eq + 1, comma - eq - 1), pair.substr(comma + 1)};
        for (int v = 0; v < 2; ++v) {
            turns[v][key] = SettingValue(values[v]);
            names[v] += (names[v].empty() ? "" : " ") + key + "=" + values[v];
        }
    }
    std::vector<int> which;
    std::stringstream list(std::getenv("BENCH_LEVELS") ? std::getenv("BENCH_LEVELS") : "");
    for (std::string n; std::getline(list, n, ',');) which.push_back(std::atoi(n.c_str()));
    if (which.empty())
        for (int level = 1; level <= levels; ++level) which.push_back(level);
    benchstage::Stage& st = TheStage();
    std::printf("median ms a frame: A = %s, B = %s\nlevel         A         B\n", names[0].c_str(), names[1].c_str());
    for (int level : which) {
        std::string error;
        if (!StartDrivingRound(level, &error)) {
            std::fprintf(stderr, "GameLevelBench: level %d: %s\n", level, error.c_str());
            return 1;
        }
        std::vector<double> times[2];
        for (int turn = 0; turn < 20; ++turn) {
            const int v = turn % 2;
            if (!bm::Settings::ApplyOverrideJson({{"render", turns[v]}}, "BENCH_AB", error)) {
                std::fprintf(stderr, "GameLevelBench: %s\n", error.c_str());
                return 1;
            }
            // The first frames after a switch may build the new shaders.
            for (int i = 0; i < 3; ++i) st.Frame();
            bm::RenderSystem::Get().Finish();
            // Frames overlap as in the game (one drawn while the next is prepared); the turn is
            // timed as a whole.
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < 30; ++i) st.Frame();
            bm::RenderSystem::Get().Finish();
            times[v].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 30);
        }
        StopDriving();
        std::printf("%5d  %8.2f  %8.2f\n", level, Median(times[0]), Median(times[1]));
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int levels = LevelCount();
    if (const char* ab = std::getenv("BENCH_AB")) return CompareSettings(ab, levels);
    if (levels == 0) std::fprintf(stderr, "GameLevelBench: the game scene has no levels to draw\n");
    for (int level = 1; level <= levels; ++level)
        benchstage::TimedFrames(benchmark::RegisterBenchmark("BM_GameLevel", BM_GameLevel)->Arg(level));
    if (levels > 0) benchstage::TimedFrames(benchmark::RegisterBenchmark("BM_Menu", BM_Menu));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
