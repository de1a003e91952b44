#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/ReflectFwd.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace bm {

/// How a surface looks: a colour (with alpha), an optional texture and the texture's offset and
/// tiling. Material assets live in content/materials/NAME.json and are shared by every renderer
/// that names them; a renderer's `material()` makes a per-object instance.
class Material {
public:
    Color color;                       ///< multiplies the texture; alpha below 1 draws see-through
    std::shared_ptr<Texture> texture;  ///< nullptr: plain colour
    Vector2 textureOffset;             ///< added to the texture coordinates (scrolling tracks)
    Vector2 textureScale{1, 1};        ///< tiling of the texture coordinates
    /// Drawn instead of colour and texture when the settings leave ground textures out
    /// (render.groundTextures false): a texture over most of the screen is the software
    /// renderer's largest cost. Alpha 0 (the default): the texture is always drawn.
    Color plainColor{0, 0, 0, 0};
    /// Reads the texture texel by texel, without mipmaps or filtering: for a soft texture (no
    /// single-texel detail, which would sparkle in the distance) over much of the screen, where
    /// the software renderer pays well under half of a filtered lookup's cost.
    bool textureNearest = false;

    /// The shared material asset NAME (content/materials/NAME.json); nullptr with `error` set when
    /// the file is missing or damaged.
    static std::shared_ptr<Material> Load(const std::string& name, std::string* error = nullptr);
    /// A material from its JSON description ({"color": [r,g,b,a], "texture": "...", "textureOffset":
    /// [u,v], "textureScale": [u,v], "plainColor": [r,g,b,a], "textureNearest": bool}); nullptr with `error` naming the
    /// key when it is wrong.
    static std::shared_ptr<Material> FromJson(const Json& j, std::string* error = nullptr);
    /// Forgets the shared material assets (tests).
    static void ClearCache();

    /// A copy of this material, named "NAME (Instance)".
    std::shared_ptr<Material> Clone() const;
    /// Asset name, "" for inline materials.
    const std::string& name() const { return name_; }
    /// True for a per-object copy made by a renderer.
    bool isInstance() const { return instance_; }

    /// Texture offset of a texture property; "_MainTex" (or "") is the material's texture.
    void SetTextureOffset(std::string_view property, Vector2 offset);
    Vector2 GetTextureOffset(std::string_view property = "_MainTex") const;
    /// Sets the colour.
    void SetColor(const Color& c) { color = c; }
    /// The material as data (what the state dump shows for inline materials and instances).
    Json ToJson() const;

private:
    std::string name_;
    bool instance_ = false;
};

/// A material slot: a shared asset, an inline material or a renderer's own instance.
using MaterialPtr = std::shared_ptr<Material>;

/// Material slots in data: an asset name, {"asset": name}, an inline object or null.
template <>
struct Codec<MaterialPtr> {
    static Json Write(const MaterialPtr& v);
    static bool Read(MaterialPtr& v, const Json& j, LoadContext& c);
    static void Copy(MaterialPtr& d, const MaterialPtr& s, CopyContext&) { d = s; }
};

/// A material as an operation's argument (event lists and calls by name).
template <>
struct ArgCodec<MaterialPtr> {
    using Stored = MaterialPtr;
    static std::optional<MaterialPtr> From(const Json& j, LoadContext& c) {
        MaterialPtr m;
        if (!Codec<MaterialPtr>::Read(m, j, c)) return std::nullopt;
        return m;
    }
    static MaterialPtr Pass(const Stored& s) { return s; }
};

}  // namespace bm
