// Scene files: bytes → the scene file loader, as `scene-file` and the build order read them. A scene
// that loads runs a few frames and is written out as the state dump, which writes every loaded string
// and number back.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "FuzzSupport.h"
#include "platform/StateDump.h"
#include "platform/core/SceneManager.h"
#include "platform/time/FrameLoop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    fuzz::ResetWorld();
    std::string file = fuzz::WriteInput("input.scene.json", data, size);
    std::string error;
    bool ok = SceneManager::Get().LoadSceneFileNow(file, &error);
    fuzz::RequireReason(ok, error, "the scene loader");
    if (ok) {
        for (int i = 0; i < 3; ++i) FrameLoop::Get().Step(1.0f / 60.0f);
        std::string dump = StateDump::Build().dump(2);
    }
    fuzz::ResetWorld();
    return 0;
}
