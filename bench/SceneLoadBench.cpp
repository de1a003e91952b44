// Loading the game scene (all levels and their models) headless, with the models read from their
// files each time (cold) or already read by an earlier load (warm). Run it the way the figure in
// the report was taken:
//   cmake --preset release && cmake --build build/release --target SceneLoadBench
//   taskset -c 2 build/release/bench/SceneLoadBench
#include <benchmark/benchmark.h>

#include <string>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/anim/ModelImport.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Store.h"
#include "platform/render/Mesh.h"

namespace {

void Setup() {
    static bool done = [] {
        bm::EngineOptions o;
        o.headless = true;
        o.contentRoot = BM_SOURCE_DIR "/content";
        bm::Engine::Init(o);
        bm::RegisterGameTypes();
        bm::Store::Instance().OpenInMemory();
        bm::Log::SetEcho(false);
        return bm::SceneManager::Get().LoadBuildOrder();
    }();
    (void)done;
}

void LoadGame(benchmark::State& state, bool cold) {
    Setup();
    for (auto _ : state) {
        if (cold) {
            bm::ModelImport::ClearCache();
            bm::Mesh::ClearCache();
            bm::ClipLibrary::Clear();
        }
        bm::Engine::ResetWorld();
        std::string error;
        if (!bm::SceneManager::Get().LoadSceneNow("Game", &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}

void BM_LoadGameSceneCold(benchmark::State& state) { LoadGame(state, true); }
void BM_LoadGameSceneWarm(benchmark::State& state) { LoadGame(state, false); }
BENCHMARK(BM_LoadGameSceneCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGameSceneWarm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
