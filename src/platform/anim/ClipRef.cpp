/*
 * Converts clip references between scene data and ClipRef. Read takes a name, an asset object, an
 * inline clip or null, while Write gives back only a name or null. Names go through
 * ClipLibrary::Find, which may read a model file on the way.
 */
#include "platform/anim/ClipRef.h"

#include "platform/anim/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace bm {

ClipRef ClipRef::Named(std::string_view name) {
    ClipRef r;
    r.name = std::string(name);
    r.clip = ClipLibrary::Find(name);
    if (!r.clip) Log::Warning("No animation clip named \"" + r.name + "\"");
    return r;
}

ClipRef ClipRef::Inline(AnimationClip clip) {
    ClipRef r;
    // Taken before the clip is moved from below.
    r.name = clip.name;
    r.clip = std::make_shared<const AnimationClip>(std::move(clip));
    return r;
}

Json Codec<ClipRef>::Write(const ClipRef& v) { return v.clip ? Json(v.name) : Json(nullptr); }

bool Codec<ClipRef>::Read(ClipRef& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = {};
        return true;
    }
    if (j.is_object() && !j.contains("asset")) {
        AnimationClip clip;
        std::string error;
        if (!ClipLibrary::FromJson(j, clip, error)) return c.Fail("inline clip: " + error);
        v = ClipRef::Inline(std::move(clip));
        return true;
    }
    const Json* name = j.is_object() ? &j["asset"] : &j;
    if (!name->is_string()) return c.Fail("expected a clip name, {\"asset\": name} or an inline clip");
    // The reference is assigned only after the lookup succeeds, so a failed read leaves the old
    // one in place.
    auto clip = ClipLibrary::Find(name->get<std::string>());
    if (!clip) return c.Fail("unknown animation clip \"" + name->get<std::string>() + "\"");
    v.name = name->get<std::string>();
    v.clip = std::move(clip);
    return true;
}

}  // namespace bm
