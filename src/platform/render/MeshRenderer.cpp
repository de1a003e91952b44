#include "platform/render/MeshRenderer.h"

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"

namespace bm {
namespace {
std::vector<MeshRenderer*>& List() { return LiveList<MeshRenderer>::Get("the mesh renderer list"); }
}  // namespace

void MeshRenderer::Bind(TypeBuilder<MeshRenderer>& t) {
    t.Property<bool>(
        "enabled", [](const MeshRenderer& r) { return r.enabled(); }, [](MeshRenderer& r, bool e) { r.SetEnabled(e); });
    FIELD(t, shape);
    FIELD(t, mesh);
    FIELD(t, size);
    FIELD(t, materials);
    FIELD(t, castShadows);
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return List(); }

MeshRenderer::~MeshRenderer() { Disabled(); }

void MeshRenderer::Enabled() {
    if (liveSlot_ >= 0) return;
    liveSlot_ = static_cast<long>(List().size());
    List().push_back(this);
}

void MeshRenderer::Disabled() {
    if (liveSlot_ < 0) return;
    // A renderer that outlived its context (or was listed by an earlier one) has no slot to free.
    auto* list = Installed<LiveList<MeshRenderer>>::Find();
    if (!list || liveSlot_ >= static_cast<long>(list->items.size()) || list->items[liveSlot_] != this) {
        liveSlot_ = -1;
        return;
    }
    auto& v = list->items;
    // Swap-remove keeps removal constant time; the drawing order of opaque shapes does not matter.
    v[liveSlot_] = v.back();
    v[liveSlot_]->liveSlot_ = liveSlot_;
    v.pop_back();
    liveSlot_ = -1;
}

MaterialPtr MeshRenderer::material() {
    if (materials.empty()) return nullptr;
    MaterialPtr& slot = materials.front();
    if (!slot) slot = std::make_shared<Material>();
    // The first access swaps the shared material for a copy owned by this renderer. A copy made
    // for another renderer (this object was copied from a template) is copied again.
    if (slot.get() != ownInstance_) {
        slot = slot->Clone();
        ownInstance_ = slot.get();
    }
    return slot;
}

void MeshRenderer::SetMaterial(MaterialPtr m) {
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

}  // namespace bm
