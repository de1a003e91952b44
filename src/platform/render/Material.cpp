/*
 * Builds materials from JSON and keeps the named ones in a shared cache. A slot in data enters
 * through the codec's Read, which sends a name to Load and an inline object to FromJson; Load
 * parses its file with FromJson too, then names and caches the result. Every holder of a cached
 * material sees changes to it, so per-object changes belong on a Clone. Writing turns assets back
 * into names and the rest into values.
 */
#include "platform/render/Material.h"

#include <filesystem>
#include <map>

#include "platform/core/Codecs.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TextFile.h"

namespace bm {
namespace {
std::map<std::string, MaterialPtr, std::less<>>& Cache() {
    static std::map<std::string, MaterialPtr, std::less<>> c;
    return c;
}

// The codecs need a context to report errors through; object paths resolve to nothing here.
struct NoRefs : LoadContext {
    GameObject* ResolvePath(std::string_view) override { return nullptr; }
};
}  // namespace

MaterialPtr Material::FromJson(const Json& j, std::string* error) {
    auto fail = [&](const std::string& msg) -> MaterialPtr {
        if (error) *error = msg;
        return nullptr;
    };
    if (!j.is_object()) return fail("a material must be an object or an asset name, got " + JsonKind(j));
    auto m = std::make_shared<Material>();
    NoRefs ctx;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        if (k == "name") {
            // Skipping the name lets ToJson output be read back; the result stays unnamed.
            continue;  // the state dump labels instances with their asset's name
        } else if (k == "color") {
            ok = Codec<Color>::Read(m->color, it.value(), ctx);
        } else if (k == "texture") {
            if (it.value().is_null()) continue;
            if (!it.value().is_string()) return fail("texture: expected a texture name");
            std::string err;
            m->texture = Texture::Load(it.value().get<std::string>(), &err);
            if (!m->texture) return fail("texture: " + err);
        } else if (k == "textureOffset") {
            ok = Codec<Vector2>::Read(m->textureOffset, it.value(), ctx);
        } else if (k == "textureScale") {
            ok = Codec<Vector2>::Read(m->textureScale, it.value(), ctx);
        } else if (k == "plainColor") {
            ok = Codec<Color>::Read(m->plainColor, it.value(), ctx);
        } else if (k == "textureNearest") {
            ok = Codec<bool>::Read(m->textureNearest, it.value(), ctx);
        } else {
            // One unknown key rejects the whole material, so a misspelling such as "colour" is
            // reported instead of silently leaving the default.
            return fail("unknown material key \"" + k +
                        "\" (known: color, texture, textureOffset, textureScale, plainColor, textureNearest)");
        }
        if (!ok) return fail(k + ": " + ctx.error);
    }
    return m;
}

MaterialPtr Material::Load(const std::string& name, std::string* error) {
    auto& cache = Cache();
    // A cached name never touches the disk, so edits to the file show only after ClearCache.
    // Failed loads are not cached and are tried again next time.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    namespace fs = std::filesystem;
    const fs::path file = fs::path(SceneManager::Get().ContentRoot()) / "materials" / (name + ".json");
    if (!fs::exists(file)) {
        if (error) *error = "material \"" + name + "\" not found (" + file.string() + ")";
        return nullptr;
    }
    Json j;
    std::string err;
    if (!ReadJsonFile(file.string(), j, err)) {
        if (error) *error = err;
        return nullptr;
    }
    MaterialPtr m = FromJson(j, &err);
    if (!m) {
        if (error) *error = file.string() + ": " + err;
        return nullptr;
    }
    m->name_ = name;
    cache[name] = m;
    return m;
}

// Drops only the cache's own references: existing holders keep their material, and a later Load
// makes a separate object of the same name.
void Material::ClearCache() { Cache().clear(); }

MaterialPtr Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    // The suffix is added once: "Stone" gives "Stone (Instance)", and a clone of that keeps the
    // same name. The texture pointer is copied, so both share one texture.
    if (!instance_) m->name_ = name_.empty() ? std::string() : name_ + " (Instance)";
    m->instance_ = true;
    return m;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
    // One texture per material: every texture property name addresses it.
    (void)property;
    textureOffset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    (void)property;
    return textureOffset;
}

Json Material::ToJson() const {
    Json o = Json::object();
    if (!name_.empty()) o["name"] = name_;
    o["color"] = Codec<Color>::Write(color);
    // A texture without a name cannot be found again by loading, so it is written as null.
    o["texture"] = texture && !texture->name().empty() ? Json(texture->name()) : Json(nullptr);
    o["textureOffset"] = Codec<Vector2>::Write(textureOffset);
    o["textureScale"] = Codec<Vector2>::Write(textureScale);
    if (plainColor.a > 0) o["plainColor"] = Codec<Color>::Write(plainColor);
    if (textureNearest) o["textureNearest"] = true;
    return o;
}

Json Codec<MaterialPtr>::Write(const MaterialPtr& v) {
    if (!v) return nullptr;
    // A shared asset is written by name; inline materials and instances by their values.
    if (!v->name().empty() && !v->isInstance()) return v->name();
    return v->ToJson();
}

bool Codec<MaterialPtr>::Read(MaterialPtr& v, const Json& j, LoadContext& c) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    std::string err;
    if (j.is_string() || (j.is_object() && j.contains("asset"))) {
        const Json& n = j.is_string() ? j : j["asset"];
        if (!n.is_string()) return c.Fail("asset: expected a material name");
        v = Material::Load(n.get<std::string>(), &err);
    } else {
        v = Material::FromJson(j, &err);
    }
    // A failed load or parse has already set the slot to nullptr, replacing its former material.
    if (!v) return c.Fail(err);
    return true;
}

}  // namespace bm
