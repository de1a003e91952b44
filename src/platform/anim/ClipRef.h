#pragma once
#include <memory>
#include <string>

#include "platform/anim/AnimationClip.h"
#include "platform/core/ReflectFwd.h"

namespace bm {

/// A clip named by a component field: a name from the ClipLibrary, or a small clip written inline
/// in the scene (a door's swing needs no model). Resolved when the scene loads: an unknown name is
/// a load error.
struct ClipRef {
    std::string name;                           ///< library name, or the inline clip's own name
    std::shared_ptr<const AnimationClip> clip;  ///< null when no clip is set

    /// A reference to a library clip; null clip (and a log line) when the name is unknown.
    static ClipRef Named(std::string_view name);
    /// A reference owning `clip`.
    static ClipRef Inline(AnimationClip clip);

    bool empty() const { return !clip; }
    const AnimationClip* get() const { return clip.get(); }
    bool operator==(const ClipRef& o) const { return clip == o.clip; }
};

/// Scene form: a library name ("crane.glb#PlaceLeft"), {"asset": name}, an inline clip object
/// (ClipLibrary::FromJson) or null. Written to the dump as its name.
template <>
struct Codec<ClipRef> {
    static Json Write(const ClipRef& v);
    static bool Read(ClipRef& v, const Json& j, LoadContext& c);
    static void Copy(ClipRef& d, const ClipRef& s, CopyContext&) { d = s; }
};

}  // namespace bm
