// The build order: bytes → content/build.json of a content folder, read by SceneManager::LoadBuildOrder
// as the game does at start.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/core/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    std::string file = fuzz::WriteInput("build.json", data, size);
    SceneManager scenes;  // the reader alone: no engine context is needed to read a build order
    scenes.SetContentRoot(file.substr(0, file.size() - std::string("/build.json").size()));
    if (scenes.LoadBuildOrder())
        for (const auto& name : scenes.BuildOrder()) scenes.FileOf(name);
    return 0;
}
