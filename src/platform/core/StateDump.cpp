/*
 * Turns the running game into one JSON value: the world's objects first, then the store, the
 * service record, the clocks and the active scene's name. Build calls Object for each game object,
 * and Object reads components through their registered types, so a newly registered field appears
 * in the dump without a change here.
 */
#include "platform/core/StateDump.h"

#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Store.h"
#include "platform/services/ServiceLog.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
}  // namespace

Json StateDump::Object(const GameObject* go) {
    const Transform* t = go->transform();
    Json o = {{"path", go->Path()},
              {"active", go->activeSelf()},
              {"activeInHierarchy", go->activeInHierarchy()},
              {"tag", go->tag},
              {"localPosition", Vec(t->localPosition())},
              {"localEuler", Vec(t->localEulerAngles())},
              {"localScale", Vec(t->localScale())},
              {"position", Vec(t->position())},
              {"euler", Vec(t->eulerAngles())}};
    Json comps = Json::array();
    for (auto& c : go->components()) {
        // The type is dereferenced below, so components without one must be skipped here.
        if (c->DestroyRequested() || !c->Type()) continue;
        Json cj = {{"type", c->Type()->name}};
        // A type that registers its own "enabled" field supplies the value in the loop below;
        // other types get the component's flag.
        if (!c->Type()->FindField("enabled")) cj["enabled"] = c->enabled();
        // The writer takes an untyped pointer, so it must be given the Component address, which
        // may differ from the derived object's.
        for (auto& f : c->Type()->fields) cj[f.name] = f.write(static_cast<const Component*>(c.get()));
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}

Json StateDump::Build() {
    Json objects = Json::array();
    World::Get().ForEachObject([&](GameObject* go) { objects.push_back(Object(go)); });
    Json store = Json::object();
    for (auto& e : Store::Instance().Entries())
        std::visit([&](auto&& v) { store[e.key] = v; }, e.value);
    // Without an active scene the "scene" entry is JSON null.
    Scene* active = SceneManager::Get().GetActiveScene();
    return {{"objects", std::move(objects)},
            {"store", std::move(store)},
            {"services", ServiceLog::All()},
            {"time", Time::unscaledTime},
            {"gameTime", Time::time},
            {"timeScale", Time::timeScale},
            {"frame", Time::frameCount},
            {"scene", active ? Json(active->name()) : Json(nullptr)}};
}

}  // namespace bm
