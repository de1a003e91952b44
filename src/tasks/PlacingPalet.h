#pragma once
#include "platform/core/Component.h"

namespace bm {

class Collider;

/// The pallet load of the fence levels: a fence site it touches is consumed and three copies of
/// the placing template fly out of the load onto the site's three markers; each placed section is
/// reported to the counter of the level being played (levels 1 and 6).
class PlacingPalet : public Component {
public:
    static void Bind(TypeBuilder<PlacingPalet>& t);

    Ref<GameObject> placingPrefab;  ///< one fence part; three copies per site

    void Started() override;
    void TriggerEntered(Collider& other) override;

private:
    /// Builds one section on `site` and reports it.
    void Place(GameObject* site);

    int currentLevel = 0;  ///< the saved level number, read once when the scene starts
};

}  // namespace bm
