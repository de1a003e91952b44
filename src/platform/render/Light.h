#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/math/Color.h"

namespace bm {

/// What kind of light a Light is.
enum class LightKind {
    directional,  ///< sunlight along the object's forward axis, everywhere; the first one casts shadows
    point,        ///< a lamp at the object's position that fades out at `range`
};
BM_ENUM_NAMES(LightKind, "directional", "point");

/// A light of the scene. The drawing uses the first enabled directional light (with a shadow map)
/// and up to four point lights.
class Light : public Component {
public:
    static void Bind(TypeBuilder<Light>& t);

    LightKind kind = LightKind::directional;  ///< sun or lamp
    Color color = Color::White();             ///< colour of the light
    float intensity = 1;                      ///< brightness multiplier
    float range = 10;                         ///< point light: distance in metres where it fades to nothing
    bool shadows = true;                      ///< directional light: casts shadows

    /// Enabled lights on active objects, in the order they became so.
    static const std::vector<Light*>& Live();

    ~Light() override;
    void Enabled() override;
    void Disabled() override;

private:
    bool live_ = false;
};

}  // namespace bm
