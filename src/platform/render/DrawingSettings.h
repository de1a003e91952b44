#pragma once
#include <nlohmann/json.hpp>

namespace bm {

/// Edge smoothing ("render.antialias"): none, multisampling of the window's framebuffer with two
/// or four samples, or a smoothing pass over the finished 3D view.
enum class Antialias { off, msaa2, msaa4, fxaa };
/// Shadow edges ("render.shadowFilter"): one texel compared (hard) or four blended (pcf, soft).
enum class ShadowFilter { hard, pcf };

/// The settings that decide how frames are drawn, read from the game's settings ("render" and
/// "ui.shadows") into typed fields. These defaults are the only ones: a field keeps its default
/// when its key is missing or null, or holds a value of another kind or a word not listed.
struct DrawingSettings {
    Antialias antialias = Antialias::off;           ///< "render.antialias": "off", "msaa2", "msaa4" or "fxaa"
    ShadowFilter shadowFilter = ShadowFilter::pcf;  ///< "render.shadowFilter": "pcf" or "hard"
    bool groundTextures = true;  ///< "render.groundTextures"; false: materials with a plain colour draw that instead
    bool uiShadows = true;       ///< "ui.shadows": drop shadows under the UI's rounded panels and buttons

    /// The fields as the settings document `all` (the whole merged settings) gives them.
    static DrawingSettings Read(const nlohmann::json& all);
    /// The fields as the game's settings are now; read again only after they changed
    /// (Settings::Revision), so a frame looks up no key by name.
    static const DrawingSettings& Current();

    bool operator==(const DrawingSettings&) const = default;
};

}  // namespace bm
