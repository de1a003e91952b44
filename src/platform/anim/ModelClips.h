#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/anim/AnimationClip.h"

namespace bm {

/// Animation clips by name, for scenes and components that name a clip. A model's clips are
/// registered as "FILE#CLIP" ("models/Lion.glb#Walk") when the model is read.
class ClipLibrary {
public:
    /// Adds or replaces the clip under `name`.
    static void Register(const std::string& name, AnimationClip clip) { Clips()[name] = std::move(clip); }
    /// The clip under `name`, or nullptr. Reads the model file first when the name is "FILE#CLIP"
    /// and the file is not loaded yet.
    static const AnimationClip* Find(std::string_view name);
    /// True when a clip is registered under `name` (never reads a file).
    static bool Contains(std::string_view name) { return Clips().find(name) != Clips().end(); }
    /// Forgets every clip (tests).
    static void Clear() { Clips().clear(); }

private:
    static std::map<std::string, AnimationClip, std::less<>>& Clips() {
        static std::map<std::string, AnimationClip, std::less<>> c;
        return c;
    }
};

}  // namespace bm
