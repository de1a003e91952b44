#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace bm {

/// The animation clips the game knows, by asset name. The model importer registers each clip of a
/// model as "model.glb#ClipName"; code and tests may register clips under any plain name. Scene
/// files name clips this way (see ClipRef).
class ClipLibrary {
public:
    /// Registers `clip` under `name` (the clip's own name when empty), replacing an earlier clip of
    /// that name. Refused (false, with a log line naming the clip and track) when a track is malformed.
    static bool Add(AnimationClip clip, std::string name = {});
    /// The clip of that name, or null. A "file#Clip" name whose file has not been asked for yet is
    /// first handed to the file loader, so a model's clips are there when a scene names them.
    static std::shared_ptr<const AnimationClip> Find(std::string_view name);
    /// True when a clip is registered under `name` (never reads a file).
    static bool Contains(std::string_view name);
    /// Replaces the function that registers every clip of a model file ("models/Crane.glb"); by
    /// default (and after a null loader) the model importer reads the file. Each file is asked for
    /// once (until Clear).
    static void SetFileLoader(std::function<void(std::string_view file)> loader);
    /// Forgets one clip.
    static void Remove(std::string_view name);
    /// Forgets every clip and which files were asked for (the loader stays).
    static void Clear();
    /// The library the engine context owns (one per context, so a fresh one holds no clip).
    static std::unique_ptr<class ContextPart> MakeState();
    /// Names of every registered clip, sorted.
    static std::vector<std::string> Names();

    /// Reads a clip written in data: {"name": ..., "tracks": [{"node", "path", "interpolation",
    /// "times", "values"}]}. `path` is "translation", "rotation" (x, y, z, w per key), "euler"
    /// (degrees per key, turned into rotations) or "scale"; `values` holds one array per key (in-tangent,
    /// value and out-tangent together for "CubicSpline"). False with `error` naming the key.
    static bool FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error);
};

}  // namespace bm
