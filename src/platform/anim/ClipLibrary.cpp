/*
 * Holds the animation clips of the current context by name and reads clips from JSON. Add checks a
 * clip, sets its duration and stores it; Find returns it and, for a name with a file part, first
 * has that file loaded, which comes back into Add for each of its clips. FromJson only builds a
 * clip and registers nothing, so an inline clip stays out of the map. All lookups share one
 * Library object, which records both the clips and the files already asked for.
 */
#include "platform/anim/ClipLibrary.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/anim/ModelImport.h"
#include "platform/core/ContextPart.h"
#include "platform/core/Log.h"

namespace bm {

namespace {

struct Library : ContextPart {
    // The transparent comparison lets a string_view be looked up without building a string. The
    // clips are shared and const, so a holder keeps its clip after Remove, Clear or a replacement.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    // Files handed to the loader, whether or not the load gave any clips.
    std::set<std::string, std::less<>> filesAsked;
    std::function<void(std::string_view)> loader;
};

Library& Lib() { return Installed<Library>::Get("the clip library"); }

const char* PathName(TrackPath p) {
    switch (p) {
        case TrackPath::Translation:
            return "translation";
        case TrackPath::Rotation:
            return "rotation";
        case TrackPath::Scale:
            return "scale";
    }
    return "?";
}

// Reads the plain settings first and the key data after them, since how many numbers a key needs
// depends on path and interpolation. The track is filled on the way, so after a false return it is
// only partly read.
bool ReadTrack(const nlohmann::json& j, AnimationTrack& t, std::string& error) {
    if (!j.is_object()) return (error = "expected an object", false);
    bool euler = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const auto& v = it.value();
        if (key == "node") {
            if (!v.is_string()) return (error = "node: expected a string", false);
            t.node = v.get<std::string>();
        } else if (key == "path") {
            std::string p = v.is_string() ? v.get<std::string>() : std::string();
            if (p == "translation")
                t.path = TrackPath::Translation;
            else if (p == "rotation")
                t.path = TrackPath::Rotation;
            else if (p == "euler")
                t.path = TrackPath::Rotation, euler = true;
            else if (p == "scale")
                t.path = TrackPath::Scale;
            else
                return (error = "path: expected \"translation\", \"rotation\", \"euler\" or \"scale\"", false);
        } else if (key == "interpolation") {
            std::string s = v.is_string() ? v.get<std::string>() : std::string();
            if (s == "Step")
                t.interpolation = Interpolation::Step;
            else if (s == "Linear")
                t.interpolation = Interpolation::Linear;
            else if (s == "CubicSpline")
                t.interpolation = Interpolation::CubicSpline;
            else
                return (error = "interpolation: expected \"Step\", \"Linear\" or \"CubicSpline\"", false);
        } else if (key != "times" && key != "values") {
            return (error = "unknown key \"" + key + "\"", false);
        }
    }
    // Turning degrees into a quaternion is not linear, so tangents given in degrees cannot be
    // converted the way the values are.
    if (euler && t.interpolation == Interpolation::CubicSpline)
        return (error = "path: \"euler\" keys cannot be cubic-spline; use \"rotation\"", false);
    const auto times = j.find("times");
    if (times == j.end() || !times->is_array() || times->empty())
        return (error = "times: expected an array of key times", false);
    for (const auto& k : *times) {
        if (!k.is_number()) return (error = "times: expected numbers", false);
        t.times.push_back(k.get<float>());
    }
    const auto values = j.find("values");
    if (values == j.end() || !values->is_array() || values->size() != t.times.size())
        return (error = "values: expected one entry per key time", false);
    // A linear translation has 1 x 3 = 3 numbers a key, a cubic-spline rotation 3 x 4 = 12, which
    // is the most there can be and the size of f below.
    size_t sets = t.interpolation == Interpolation::CubicSpline ? 3 : 1;
    size_t width = euler ? 3 : static_cast<size_t>(t.Width());
    for (size_t k = 0; k < values->size(); ++k) {
        const auto& key = (*values)[k];
        std::string at = "values[" + std::to_string(k) + "]: ";
        if (!key.is_array() || key.size() != sets * width)
            return (error = at + "expected " + std::to_string(sets * width) + " numbers", false);
        float f[12];
        for (size_t i = 0; i < key.size(); ++i) {
            if (!key[i].is_number()) return (error = at + "expected numbers", false);
            f[i] = key[i].get<float>();
        }
        if (euler) {
            Quaternion q = Quaternion::Euler(f[0], f[1], f[2]);
            t.values.insert(t.values.end(), {q.x, q.y, q.z, q.w});
        } else {
            t.values.insert(t.values.end(), f, f + key.size());
        }
    }
    if (!t.Valid()) return (error = "times must increase from 0 and every number be finite", false);
    return true;
}

}  // namespace

bool ClipLibrary::Add(AnimationClip clip, std::string name) {
    if (name.empty()) name = clip.name;
    // Every track is checked before the map is touched, so a refused clip leaves an earlier one of
    // that name in place.
    for (size_t i = 0; i < clip.tracks.size(); ++i)
        if (!clip.tracks[i].Valid()) {
            Log::Error("Animation clip \"" + name + "\": track " + std::to_string(i) + " (" + clip.tracks[i].node +
                       " " + PathName(clip.tracks[i].path) + ") is malformed; clip not registered");
            return false;
        }
    clip.UpdateDuration();
    Lib().clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
    return true;
}

std::shared_ptr<const AnimationClip> ClipLibrary::Find(std::string_view name) {
    Library& lib = Lib();
    if (auto it = lib.clips.find(name); it != lib.clips.end()) return it->second;
    size_t hash = name.find('#');
    if (hash == std::string_view::npos) return nullptr;
    // "models/Crane.glb#Walk" gives the file "models/Crane.glb".
    std::string_view file = name.substr(0, hash);
    // Noted before the load: a file that fails or lacks the clip is not read again at each lookup,
    // and a lookup made during the load does not start a second one.
    if (!lib.filesAsked.insert(std::string(file)).second) return nullptr;
    if (lib.loader)
        lib.loader(file);
    else
        ModelImport::Load(std::string(file));  // registers the file's clips as it reads them
    // The loader puts the clips into the map instead of returning them, hence the second lookup.
    auto it = lib.clips.find(name);
    return it == lib.clips.end() ? nullptr : it->second;
}

bool ClipLibrary::Contains(std::string_view name) { return Lib().clips.count(name) > 0; }

void ClipLibrary::SetFileLoader(std::function<void(std::string_view)> loader) { Lib().loader = std::move(loader); }

void ClipLibrary::Remove(std::string_view name) {
    Library& lib = Lib();
    // A file already asked for stays in filesAsked, so a later Find does not load it again to
    // bring the removed clip back.
    if (auto it = lib.clips.find(name); it != lib.clips.end()) lib.clips.erase(it);
}

std::unique_ptr<ContextPart> ClipLibrary::MakeState() { return ContextPart::Make<Library>(); }

void ClipLibrary::Clear() {
    // Both go together: with the file names kept, Find would not load the files of the dropped
    // clips again.
    Lib().clips.clear();
    Lib().filesAsked.clear();
}

std::vector<std::string> ClipLibrary::Names() {
    std::vector<std::string> out;
    for (const auto& [n, c] : Lib().clips) out.push_back(n);
    return out;
}

bool ClipLibrary::FromJson(const nlohmann::json& j, AnimationClip& out, std::string& error) {
    if (!j.is_object()) return (error = "expected a clip object", false);
    AnimationClip clip;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "name" && it.key() != "tracks") return (error = "unknown key \"" + it.key() + "\"", false);
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string()) return (error = "name: expected a string", false);
        clip.name = n->get<std::string>();
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array()) return (error = "tracks: expected an array", false);
    for (size_t i = 0; i < tracks->size(); ++i) {
        AnimationTrack t;
        if (!ReadTrack((*tracks)[i], t, error)) {
            // Each level puts its place in front, as in "tracks[1]: values[0]: expected 3
            // numbers".
            error = "tracks[" + std::to_string(i) + "]: " + error;
            return false;
        }
        clip.tracks.push_back(std::move(t));
    }
    clip.UpdateDuration();
    // Written only on success; after a false return the caller's clip is as it was.
    out = std::move(clip);
    return true;
}

}  // namespace bm
