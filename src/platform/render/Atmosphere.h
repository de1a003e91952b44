#pragma once
#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace bm {

/// The look of a scene's surroundings: the sky behind everything (one colour, or a gradient from
/// the horizon up to the zenith), the ambient light that reaches faces the sun misses, and
/// distance fog. The first enabled one of the loaded scenes is
/// used; without one the defaults below apply.
class Atmosphere : public Component {
public:
    static void Bind(TypeBuilder<Atmosphere>& t);

    Color skyColor{0.53f, 0.72f, 0.90f, 1};         ///< background colour (without the gradient)
    bool skyGradient = false;                       ///< sky shaded from `skyHorizonColor` up to `skyZenithColor`
    Color skyHorizonColor{0.78f, 0.86f, 0.93f, 1};  ///< sky at and below the horizon
    Color skyZenithColor{0.33f, 0.56f, 0.87f, 1};   ///< sky straight up
    Color ambientColor{0.45f, 0.47f, 0.52f, 1};     ///< light on every face, sunlit or not
    bool fog = false;                               ///< distance fog on
    Color fogColor{0.70f, 0.78f, 0.86f, 1};         ///< colour far things fade to
    float fogStart = 40;                            ///< metres from the camera where fog begins
    float fogEnd = 250;                             ///< metres where fog hides everything

    /// The settings in effect: the first enabled Atmosphere on an active object, else nullptr.
    static Atmosphere* Current();

    ~Atmosphere() override;
    void Enabled() override;
    void Disabled() override;

private:
    bool live_ = false;
};

}  // namespace bm
