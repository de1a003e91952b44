// Scenario files: bytes → ScenarioRunner::ParseText, as `--scenario` reads a file. A scenario that
// parses and names no other file starts on a small scene of its own (the only scene of a build order
// written for it) and runs for a few seconds of frames; the state is then written out as the dump.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "app/ScenarioRunner.h"
#include "platform/StateDump.h"
#include "platform/core/SceneManager.h"
#include "platform/time/FrameLoop.h"

namespace {

// Enough objects for every action to find something: UI to click, a followed object, an inactive one.
constexpr const char* kScene = R"({ "scene": "Tiny",
  "objects": [
    { "name": "Canvas", "components": [{ "type": "Canvas" }],
      "children": [
        { "name": "HUD", "components": [{ "type": "UIRect", "size": [1280, 720] }],
          "children": [
            { "name": "Score", "position": [0, 300, 0],
              "components": [{ "type": "UIRect", "size": [200, 50] }, { "type": "Text", "text": "0" }] },
            { "name": "PauseButton", "position": [500, 250, 0],
              "components": [
                { "type": "UIRect", "size": [100, 100] }, { "type": "Image" },
                { "type": "Button",
                  "onClick": [{ "target": "Canvas/PausePanel", "component": "GameObject", "call": "SetActive", "arg": true }] }] }] },
        { "name": "PausePanel", "active": false, "components": [{ "type": "UIRect", "size": [400, 300] }] }] },
    { "name": "Cam", "position": [0, 5, -10], "components": [{ "type": "Camera", "follow": { "ref": "Truck" } }] },
    { "name": "Truck", "tag": "Vehicle", "children": [{ "name": "Cabin", "position": [0, 1, 1] }] },
    { "name": "Gate", "active": false, "children": [{ "name": "Bar" }] } ] })";

// At most this many frames of 1/60 s per input: long runs and far timed actions stop here.
constexpr int kMaxFrames = 300;

std::string TinyContent() {
    std::string dir = bm::fuzz::WorkDir() + "/tiny-content";
    bm::fuzz::WriteFile(dir + "/build.json", R"({ "scenes": ["Tiny"] })");
    bm::fuzz::WriteFile(dir + "/scenes/Tiny.scene.json", kScene);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    static const bool ready = [] {
        fuzz::StartEngine(TinyContent());
        return SceneManager::Get().LoadBuildOrder();
    }();
    if (!ready) return 0;
    fuzz::ResetWorld();
    std::string file = fuzz::WriteInput("input.scenario", data, size);
    std::string text(reinterpret_cast<const char*>(data), size);
    ScenarioRunner runner;
    std::string error;
    bool ok = runner.Parse(file, error);
    fuzz::RequireReason(ok, error, "the scenario reader");
    // Lines naming other files are read, not followed: the fuzzer could name any file on the machine.
    if (!ok || text.find("-file") != std::string::npos) return 0;
    ok = runner.Start(error);
    fuzz::RequireReason(ok, error, "the scenario runner's start");
    if (!ok) return 0;
    for (int i = 0; i < kMaxFrames && runner.BeforeFrame() && !FrameLoop::Get().QuitRequested(); ++i)
        FrameLoop::Get().Step(1.0f / 60.0f);
    std::string dump = StateDump::Build().dump(2);
    fuzz::ResetWorld();
    return 0;
}
