// Frames per second of the drawing at 1280x720 on a level-sized scene: ~2000 static boxes in six
// materials on a ground plane, shadows from the sun, fog, a few moving parts and a HUD.
// Run it the way the figure in bench/README-render.md was taken:
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 taskset -c 0,1 build/bench/RenderBench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "OffscreenStage.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Random.h"

namespace {

std::string LevelScene(int boxes) {
    bm::Random::Seed(7);
    const char* colours[] = {"[0.8, 0.3, 0.2, 1]", "[0.3, 0.5, 0.8, 1]", "[0.9, 0.8, 0.3, 1]",
                             "[0.5, 0.5, 0.5, 1]", "[0.6, 0.4, 0.2, 1]", "[0.9, 0.9, 0.9, 1]"};
    std::string s = R"({ "scene": "Bench", "objects": [
      { "name": "Camera", "position": [0, 22, -70], "euler": [18, 0, 0], "components": [ { "type": "Camera", "far": 400 } ] },
      { "name": "Sun", "euler": [50, -30, 0], "components": [ { "type": "Light" } ] },
      { "name": "Settings", "components": [ { "type": "Atmosphere", "fog": true, "fogStart": 60, "fogEnd": 300 } ] },
      { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [400, 1, 400],
                                            "materials": [ { "color": [0.4, 0.6, 0.3, 1] } ] } ] })";
    // Rows of fence parts, walls and heaps spread over 150 m x 120 m, as a level lays them out.
    for (int i = 0; i < boxes; ++i) {
        float x = bm::Random::Range(-75.0f, 75.0f), z = bm::Random::Range(-50.0f, 70.0f);
        float w = bm::Random::Range(0.3f, 3.0f), h = bm::Random::Range(0.3f, 2.5f), d = bm::Random::Range(0.3f, 3.0f);
        float yaw = bm::Random::Range(0.0f, 90.0f);
        char buf[512];
        std::snprintf(buf, sizeof buf,
                      R"(, { "name": "B%d", "position": [%.2f, %.2f, %.2f], "euler": [0, %.1f, 0], "components": [
                            { "type": "MeshRenderer", "size": [%.2f, %.2f, %.2f], "materials": [ { "color": %s } ] } ] })",
                      i, x, h / 2, z, yaw, w, h, d, colours[i % 6]);
        s += buf;
    }
    // A vehicle of a dozen parts that the benchmark drives around.
    s += R"(, { "name": "Truck", "position": [0, 0.6, -40], "components": [
                 { "type": "MeshRenderer", "size": [2, 1, 4], "materials": [ { "color": [0.9, 0.6, 0.1, 1] } ] } ],
               "children": [
                 { "name": "Cab", "position": [0, 1, 1.2], "components": [ { "type": "MeshRenderer", "size": [1.8, 1, 1.4] } ] })";
    for (int wheel = 0; wheel < 8; ++wheel) {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      R"(, { "name": "W%d", "position": [%.1f, -0.3, %.1f], "euler": [0, 0, 90], "components": [
                            { "type": "MeshRenderer", "shape": "cylinder", "size": [0.8, 0.3, 0.8], "materials": [ { "color": [0.1, 0.1, 0.1, 1] } ] } ] })",
                      wheel, wheel % 2 ? 1.1 : -1.1, -1.5 + (wheel / 2) * 1.0);
        s += buf;
    }
    s += R"(] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Bar", "position": [0, 320, 0], "components": [ { "type": "UIRect", "size": [600, 30] },
            { "type": "Image", "color": [0.1, 0.8, 0.2, 0.9], "fill": 0.4 } ] },
        { "name": "Percent", "position": [0, 280, 0], "components": [ { "type": "UIRect", "size": [400, 50] },
            { "type": "Text", "text": "Fence built: 40%", "fontSize": 36 } ] },
        { "name": "Pause", "position": [580, 300, 0], "components": [ { "type": "UIRect", "size": [80, 80] },
            { "type": "Image", "color": [1, 1, 1, 0.8] } ] },
        { "name": "Left", "position": [-540, -260, 0], "components": [ { "type": "UIRect", "size": [140, 140] },
            { "type": "Image", "color": [1, 1, 1, 0.5] } ] },
        { "name": "Right", "position": [-360, -260, 0], "components": [ { "type": "UIRect", "size": [140, 140] },
            { "type": "Image", "color": [1, 1, 1, 0.5] } ] },
        { "name": "Gas", "position": [540, -260, 0], "components": [ { "type": "UIRect", "size": [140, 140] },
            { "type": "Image", "color": [0.2, 1, 0.2, 0.6], "fill": 0.8, "fillMethod": "Radial" } ] } ] } ] })";
    return s;
}

benchstage::Stage& TheStage() {
    static benchstage::Stage s;
    return s;
}

// A fresh world holding only this scene; false (the benchmark skipped) without GL or when the
// scene does not load.
bool LoadBenchScene(benchmark::State& state, const std::string& json) {
    if (!TheStage().ok) {
        state.SkipWithError("no GL context");
        return false;
    }
    if (!TheStage().Fresh()) {
        state.SkipWithError("the window cannot draw in a fresh engine context");
        return false;
    }
    auto r = bm::SceneLoader::Read(bm::Json::parse(json), "bench", -1);
    if (!r) {
        state.SkipWithError(r.error.c_str());
        return false;
    }
    bm::World::Get().AddScene(std::move(r.scene));
    return true;
}

void BM_LevelFrame(benchmark::State& state) {
    benchstage::Stage& st = TheStage();
    if (!LoadBenchScene(state, LevelScene(static_cast<int>(state.range(0))))) return;
    // BENCH_SHADOW=N tries another shadow map size; BENCH_OFF=Sun,Canvas,... measures without
    // those objects (Sun, Ground, Truck, Canvas, or boxes B0..B1999).
    if (const char* n = std::getenv("BENCH_SHADOW")) bm::RenderSystem::Get().SetShadowMapSize(std::atoi(n));
    benchstage::SwitchOff();
    bm::GameObject* truck = bm::World::Get().FindPath("Truck");
    // Warm-up: meshes, textures and glyph atlases are made on the first frames.
    for (int i = 0; i < 5; ++i) bm::FrameLoop::Get().Step(1.0f / 60.0f);
    bm::RenderSystem::Get().Finish();
    float t = 0;
    timespec c0{}, c1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        truck->transform()->SetLocalPosition({std::sin(t) * 20.0f, 0.6f, -40.0f + t});
        st.Frame();
    }
    bm::RenderSystem::Get().Finish();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
    const double cpu = (c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) * 1e-9;
    // CPU time of every thread (the renderer's worker threads included) per frame: what the frame
    // costs even when other programs share the cores.
    state.counters["cpuMsPerFrame"] = cpu * 1000.0 / std::max<double>(1, static_cast<double>(state.iterations()));
    benchstage::Report(state);
}
// The machine's yardstick: one full-screen draw (a ground plane, no light, no UI) and the clear.
void BM_OneDraw(benchmark::State& state) {
    benchstage::Stage& st = TheStage();
    if (!LoadBenchScene(state, R"({ "scene": "One", "objects": [
        { "name": "Camera", "position": [0, 1, 0], "euler": [60, 0, 0], "components": [ { "type": "Camera" } ] },
        { "name": "Ground", "components": [ { "type": "MeshRenderer", "shape": "plane", "size": [400, 1, 400] } ] } ] })"))
        return;
    benchstage::SwitchOff();  // BENCH_OFF=Ground: the clear and the present alone
    for (int i = 0; i < 5; ++i) bm::FrameLoop::Get().Step(1.0f / 60.0f);
    bm::RenderSystem::Get().Finish();
    for (auto _ : state) st.Frame();
    bm::RenderSystem::Get().Finish();
    benchstage::Report(state);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_OneDraw", BM_OneDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    benchstage::TimedFrames(benchmark::RegisterBenchmark("BM_LevelFrame", BM_LevelFrame)->Arg(2000));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
