// Cost of animated animals per headless frame: each walks its own four-point path with a
// PathFollower and plays an Animator with Idle and Walk states (two tracks on two child nodes),
// switching state every two seconds with a 0.25 s cross-fade. Measured at 10, 100 and 1,000
// animals; the figure that matters is 100.
// Run it:
//   cmake --preset release && cmake --build build/release --target AnimationBench
//   taskset -c 2 build/release/bench/AnimationBench
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/time/FrameLoop.h"

namespace bm {
namespace {

constexpr float kDt = 1.0f / 60.0f;

Json Track(const char* node, const char* path, std::vector<std::vector<float>> keys) {
    Json times = Json::array(), values = Json::array();
    for (size_t i = 0; i < keys.size(); ++i) {
        times.push_back(0.5f * i);
        values.push_back(keys[i]);
    }
    return {{"node", node}, {"path", path}, {"times", times}, {"values", values}};
}

// A scene of `n` animals, each with its own square path 4 m across.
Json Animals(int n) {
    Json idle = {{"name", "Idle"},
                 {"tracks",
                  {Track("Body", "translation", {{0, 0.5f, 0}, {0, 0.55f, 0}, {0, 0.5f, 0}}),
                   Track("Body/Head", "euler", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}})}}};
    Json walk = {{"name", "Walk"},
                 {"tracks",
                  {Track("Body", "translation", {{0, 0.5f, 0}, {0, 0.7f, 0}, {0, 0.5f, 0}}),
                   Track("Body/Head", "euler", {{0, -15, 0}, {0, 15, 0}, {0, -15, 0}})}}};
    Json objects = Json::array();
    for (int i = 0; i < n; ++i) {
        float x = 10.0f * (i % 32), z = 10.0f * (i / 32);
        std::string name = "Animal" + std::to_string(i), path = "Path" + std::to_string(i);
        Json points = Json::array();
        float corners[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        for (auto& c : corners) points.push_back({{"name", "P"}, {"position", {x + c[0], 0, z + c[1]}}});
        objects.push_back({{"name", path}, {"children", points}});
        objects.push_back(
            {{"name", name},
             {"components",
              {{{"type", "Animator"},
                {"parameters", {{{"name", "Idle"}, {"value", true}}, {{"name", "Walk"}, {"value", false}}}},
                {"states", {{{"name", "Idle"}, {"clip", idle}}, {{"name", "Walk"}, {"clip", walk}}}}},
               {{"type", "PathFollower"}, {"path", path}, {"speed", 1.5f}}}},
             {"children", {{{"name", "Body"}, {"children", {{{"name", "Head"}}}}}}}});
    }
    return {{"scene", "Animals"}, {"objects", objects}};
}

void BM_AnimalsFrame(benchmark::State& state) {
    static bool once = [] {
        EngineOptions o;
        o.headless = true;
        Engine::Init(o);
        Log::SetEcho(false);
        return true;
    }();
    (void)once;
    Engine::ResetWorld();
    int n = static_cast<int>(state.range(0));
    auto loaded = SceneLoader::Read(Animals(n), "animals.scene.json", -1);
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    World::Get().AddScene(std::move(loaded.scene));
    std::vector<Animator*> animators = World::Get().FindAllInScenes<Animator>();
    FrameLoop::Get().Step(kDt);
    long frame = 0;
    for (auto _ : state) {
        if (++frame % 120 == 0) {  // every 2 s every animal switches between Idle and Walk
            bool walk = (frame / 120) % 2 == 1;
            for (Animator* a : animators) {
                a->SetBool("Walk", walk);
                a->SetBool("Idle", !walk);
            }
        }
        FrameLoop::Get().Step(kDt);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Engine::ResetWorld();
}
BENCHMARK(BM_AnimalsFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace bm

BENCHMARK_MAIN();
