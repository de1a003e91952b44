#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Matrix4.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector.h"

namespace bm {

/// A perspective view of the scene from its object's position, looking along its forward (+z) axis.
/// The main camera is what the window draws. With `follow` set, the camera trails that object
/// (the player's vehicle) at `followOffset` behind it, turning with its heading. Its place and
/// the point it looks at each close the same share of their gap per second of game time, so the
/// chase is smooth at any frame rate and stands still while the game is paused. With
/// `followFrame` set and active too, it keeps both objects in view: it aims between them and
/// backs off along its offset as far as their distance needs.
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
    float followLookSmoothing = 8;      ///< how fast the point looked at catches up, 1/s; 0 snaps every frame
    Ref<GameObject> followFrame;        ///< kept in view together with `follow`; null or inactive: only `follow`
    float followFrameMargin = 3;        ///< metres of room around the two objects framed together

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
    /// The point the following camera looks at now (its smoothed aim).
    Vector3 LookPoint() const { return look_; }

    ~Camera() override;
    void Enabled() override;
    void Disabled() override;
    void LateFrame() override;

private:
    void UpdateFollow(float blend, float lookBlend);
    bool live_ = false;
    Vector3 look_;
    bool aimed_ = false;  // look_ holds an aim; the first follow frame after enabling snaps it and the position
};

}  // namespace bm
