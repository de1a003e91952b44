#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"
#include "platform/render/Matrix4.h"
#include "platform/render/Ray.h"

namespace bm {

/// A perspective view of the scene from its object's position, looking along its forward (+z) axis.
/// The main camera is what the window draws. With `follow` set, the camera trails that object
/// (the player's vehicle) at `followOffset` behind it, turning with its heading.
class Camera : public Component {
public:
    static void Bind(TypeBuilder<Camera>& t);

    float fieldOfView = 60;             ///< vertical angle of view in degrees
    float near = 0.3f;                  ///< nearest distance drawn, metres
    float far = 1000;                   ///< farthest distance drawn, metres
    bool main = false;                  ///< the camera the window draws (else the first enabled camera)
    Ref<GameObject> follow;             ///< object to trail; null: the camera stays where its transform puts it
    Vector3 followOffset{0, 4, -8};     ///< camera position relative to the followed object, in its heading frame
    Vector3 followLookOffset{0, 1, 0};  ///< point looked at, relative to the followed object's position
    float followSmoothing = 5;          ///< how fast the camera catches up, 1/s; 0 snaps every frame

    /// The camera that draws the screen: the first enabled main camera, else the first enabled one;
    /// nullptr when there is none.
    static Camera* Main();
    /// Enabled cameras on active objects, in the order they became so.
    static const std::vector<Camera*>& Live();

    /// Ray from the camera through a screen point (pixels, origin top left, y down), starting on
    /// the near plane.
    Ray ScreenPointToRay(Vector2 pixels) const;
    /// Screen pixels of a world point (origin top left, y down); z is the distance in front of the
    /// camera (negative behind it).
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    /// World-to-view matrix.
    Matrix4 ViewMatrix() const;
    /// View-to-clip matrix for a screen of this aspect ratio (width / height).
    Matrix4 ProjectionMatrix(float aspect) const;
    /// Moves the camera to its follow place at once (no smoothing).
    void SnapToFollow();

    ~Camera() override;
    void Enabled() override;
    void Disabled() override;
    void LateFrame() override;

private:
    void UpdateFollow(float blend);
    bool live_ = false;
};

}  // namespace bm
