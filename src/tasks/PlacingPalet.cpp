#include "tasks/PlacingPalet.h"

#include "missions/Mission1AI.h"
#include "missions/Mission6AI.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/time/Tween.h"
#include "shell/ActionSound.h"
#include "shell/Preferences.h"
#include "tasks/ExtensionMethods.h"

namespace bm {

namespace {
constexpr int kParts = 3;        // fence parts per section, one per marker
constexpr float kFlight = 0.5f;  // seconds a part flies to its marker and turns to its pose
constexpr float kGrowth = 1.0f;  // seconds a part takes to reach the marker's scale
}  // namespace

void PlacingPalet::Bind(TypeBuilder<PlacingPalet>& t) {
    FIELD(t, placingPrefab);
    STATE(t, currentLevel);
}

void PlacingPalet::Started() { currentLevel = Preferences::Instance().Level(); }

void PlacingPalet::TriggerEntered(Collider& other) {
    GameObject* site = other.gameObject();
    if (!site->HasTag("Fence")) return;
    Place(site);
}

void PlacingPalet::Place(GameObject* site) {
    site->tag = "Untagged";
    ActionSound::Play(gameObject(), "place");
    ExtensionMethods::RemoveCollider(site);
    if (auto* r = site->Find<MeshRenderer>()) r->SetEnabled(false);

    Transform* siteT = site->transform();
    if (siteT->ChildCount() < kParts) {
        // A site without its three markers cannot be built; it still counts, so the level goes on.
        Log::Error("PlacingPalet on " + gameObject()->Path() + ": fence site " + site->Path() + " has " +
                   std::to_string(siteT->ChildCount()) + " markers, needs 3; no parts placed");
    } else if (!placingPrefab) {
        Log::Error("PlacingPalet on " + gameObject()->Path() + ": no placingPrefab; no parts placed on " +
                   site->Path());
    } else {
        // The markers are taken before the copies join the site's children.
        Transform* markers[kParts];
        for (int k = 0; k < kParts; ++k) markers[k] = siteT->Child(k);
        for (int k = 0; k < kParts; ++k) {
            GameObject* part = World::Get().Clone(placingPrefab.Get(), siteT);
            Transform* p = part->transform();
            p->SetPosition(transform()->position());
            p->SetRotation(Quaternion::Identity());
            Tweens::Move(p, markers[k]->position(), kFlight).SetEase(Ease::Linear);
            Tweens::Rotate(p, markers[k]->euler(), kFlight).SetEase(Ease::Linear);
            Tweens::Scale(p, markers[k]->localScale(), kGrowth).SetEase(Ease::Linear);
        }
    }

    if (currentLevel == 1)
        Mission1AI::instance->Mission1Done();
    else if (currentLevel == 6)
        Mission6AI::instance->Mission6Done();
}

}  // namespace bm
