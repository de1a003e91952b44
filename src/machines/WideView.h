#pragma once
#include "platform/core/Component.h"

namespace bm {

/// Keeps a fixed camera's view as wide on an upright (portrait) screen as on the landscape one a
/// level is laid out for: on a screen narrower than `aspect` (width / height), the Camera on the
/// same object gets a vertical angle of view wide enough for the horizontal one it has at
/// `aspect`; on a wider screen it keeps the angle it started with.
class WideView : public Component {
public:
    static void Bind(TypeBuilder<WideView>& t);

    float aspect = 16.0f / 9.0f;  ///< width / height the level's view is laid out for

    void Started() override;
    void LateFrame() override;

private:
    float baseFieldOfView = 60;  ///< the camera's own vertical angle, degrees
};

}  // namespace bm
