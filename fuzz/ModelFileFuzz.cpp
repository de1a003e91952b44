// Model files: bytes → the glTF reader (.glb or .gltf), as a scene's "model" entry reads a file of
// content/models. A model that loads has its nodes walked and every clip sampled across its length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/anim/ModelImport.h"

namespace {

void Walk(const bm::ModelNode& node, int depth) {
    for (const bm::ModelNode& child : node.children) Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bm;
    fuzz::StartEngine(fuzz::ContentDir());
    fuzz::ResetWorld();
    std::vector<unsigned char> bytes(data, data + size);
    std::string error;
    auto model = ModelImport::Read(bytes, "fuzz.glb", fuzz::WorkDir(), &error);
    fuzz::RequireReason(model != nullptr, error, "model reader");
    if (!model) return 0;
    for (const ModelNode& root : model->roots) Walk(root, 1);
    for (const AnimationClip& clip : model->clips)
        for (const AnimationTrack& track : clip.tracks) {
            if (!track.Valid()) continue;
            for (float t : {0.0f, clip.duration * 0.37f, clip.duration, clip.duration + 1})
                track.path == TrackPath::Rotation ? (void)track.SampleRotation(t) : (void)track.SampleVector(t);
        }
    return 0;
}
