#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/PrimitiveMesh.h"

namespace bm {

/// Draws a built-in shape, or a mesh asset of a model, with the materials of its slots. Composite
/// objects are trees of objects each carrying one renderer. A mesh asset draws its part i with slot
/// i (the first slot where it has fewer); a primitive has one part, and more slots are kept for
/// scripts that read or swap them.
class MeshRenderer : public Component {
public:
    static void Bind(TypeBuilder<MeshRenderer>& t);

    MeshShape shape = MeshShape::box;  ///< which primitive (when `mesh` is null)
    MeshPtr mesh;                      ///< a model's mesh ("models/Crane.glb#Boom"); null: the primitive
    Vector3 size{1, 1, 1};  ///< extent in metres along x, y, z (capsule: diameter, height, depth); scales a mesh
    std::vector<MaterialPtr> materials;  ///< material slots; an empty list draws plain white
    bool castShadows = true;  ///< throws a shadow from the directional light (planes never do: they are ground)

    /// This renderer's own copy of its first material, made on first use; changing it changes only
    /// this object. nullptr when the renderer has no material slot.
    MaterialPtr material();
    /// Replaces the first slot (adds one when the list is empty).
    void SetMaterial(MaterialPtr m);
    /// The first slot as it is, shared with every renderer naming the same asset; nullptr when empty.
    MaterialPtr sharedMaterial() const { return materials.empty() ? nullptr : materials.front(); }
    /// Same as SetMaterial: the slot then holds the shared material itself.
    void SetSharedMaterial(MaterialPtr m) { SetMaterial(std::move(m)); }

    /// Renderers enabled on active objects, in the order they became so.
    static const std::vector<MeshRenderer*>& Live();

    ~MeshRenderer() override;
    void Enabled() override;
    void Disabled() override;

private:
    long liveSlot_ = -1;
    const Material* ownInstance_ = nullptr;  // the copy material() made for this renderer
};

}  // namespace bm
