#pragma once
#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/time/Routine.h"

namespace bm {

class Camera;
class Transform;

/// Kinds of the draggable objects, named after their highlight markers.
enum class Objects { _Object1, _Object2, _Object3, _Object4, _Object5 };
BM_ENUM_NAMES(Objects, "_Object1", "_Object2", "_Object3", "_Object4", "_Object5");

/// One draggable object of the drag-and-place level ("Bat", "Board", "Golf" or "Weight"). On every
/// press anywhere, each object whose forward ray (world +z) meets a free slot (tagged "Floor") snaps
/// into it and finishes one objective 3 s later; the object pressed shows its highlight marker
/// until the release. The drag itself comes from a drag control on the object.
class DragAndPlace : public Component {
public:
    static void Bind(TypeBuilder<DragAndPlace>& t);

    Objects obj = Objects::_Object1;  ///< the kind last recognised by this component
    Ref<Camera> camera;               ///< the camera the pointer ray is cast through
    Ref<Transform> parentObj;         ///< parent of the markers "_Object1" to "_Object5"

    void Frame() override;

    /// The placement test: snaps this object into the free slot ahead of it, if any.
    void FixedUpdateee();
    /// Shows the marker of kind `ob` (0 to 4).
    void EnableHighLighter(int ob);
    /// Hides the marker of kind `o` (0 to 4).
    void DisableHighLighter(int o);

private:
    /// Waits 3 s, then finishes the current objective.
    Routine WaitEND();
    /// The object under the pointer when it is one of the four named ones (its kind in `kind`).
    DragAndPlace* PointedObject(Objects& kind);
    void Marker(int kind, bool show);
};

}  // namespace bm
