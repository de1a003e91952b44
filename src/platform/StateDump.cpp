/*
 * Turns the running game into one JSON value. Build walks the object trees of the world's scenes
 * and has Entry describe the objects, then adds the store, the service log, the audio record, the
 * clocks and the active scene's name; Object makes the same kind of entry for a single object.
 * Component fields are read through the registered type, so a newly registered field appears
 * without a change here. Build needs a running engine context, because World::Get and the other
 * accessors end the program without one.
 */
#include "platform/StateDump.h"

#include <vector>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneManager.h"
#include "platform/core/ServiceLog.h"
#include "platform/core/TextFile.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Store.h"
#include "platform/time/Time.h"

namespace bm {

namespace {
Json Vec(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }

// Takes the path ready made: Build puts it together from the parent's, while Object has to ask the
// object for it.
Json Entry(const GameObject* go, std::string path) {
    const Transform* t = go->transform();
    Json o = {{"path", std::move(path)},
              {"active", go->active()},
              {"activeInTree", go->activeInTree()},
              {"tag", go->tag},
              {"localPosition", Vec(t->localPosition())},
              {"localEuler", Vec(t->localEuler())},
              {"localScale", Vec(t->localScale())},
              {"position", Vec(t->position())},
              {"euler", Vec(t->euler())}};
    Json comps = Json::array();
    for (auto& c : go->components()) {
        // Components waiting to be destroyed and those without type information are left out.
        if (c->DestroyRequested() || !c->Type()) continue;
        Json cj = {{"type", c->Type()->name}};
        // A type that registers its own "enabled" field has it written by the loop below instead.
        if (!c->Type()->FindField("enabled")) cj["enabled"] = c->enabled();
        for (auto& f : c->Type()->fields) cj[f.name] = f.write(static_cast<const Component*>(c.get()));
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    return o;
}
}  // namespace

Json StateDump::Object(const GameObject* go) { return Entry(go, go->Path()); }

Json StateDump::Build() {
    // Walk each tree depth first, parents before children as the world lists them, handing each
    // child its parent's path: asking every object for its path would rebuild the whole chain of
    // names once per object.
    Json objects = Json::array();
    struct Item {
        const GameObject* go;
        const std::string* parentPath;  // null for a root
    };
    // Used as a stack, so roots and children are pushed in reverse. With roots A and B, and C and
    // D below A, the pops give A, C, D, B.
    std::vector<Item> todo;
    std::vector<std::unique_ptr<std::string>> paths;  // stable storage for the parents' paths
    for (Scene* s : World::Get().Scenes()) {
        for (auto r = s->roots().rbegin(); r != s->roots().rend(); ++r) todo.push_back({r->get(), nullptr});
        while (!todo.empty()) {
            Item it = todo.back();
            todo.pop_back();
            // This also drops everything below the object, since its children are never pushed.
            if (it.go->DestroyRequested()) continue;
            auto path = std::make_unique<std::string>(it.parentPath ? *it.parentPath + "/" + it.go->name : it.go->name);
            objects.push_back(Entry(it.go, *path));
            const auto& children = it.go->children();
            for (auto c = children.rbegin(); c != children.rend(); ++c) todo.push_back({c->get(), path.get()});
            // Only a parent's path is kept. Moving the unique_ptr leaves the string where it is,
            // so the pointers just pushed stay valid.
            if (!children.empty()) paths.push_back(std::move(path));
        }
        // The stack is empty by now, so no item still points at these strings.
        paths.clear();
    }
    Json store = Json::object();
    for (auto& e : Store::Instance().Entries()) std::visit([&](auto&& v) { store[e.key] = v; }, e.value);
    Json audio = Json::array();
    for (const auto& a : AudioSystem::Get().Record())
        audio.push_back({{"time", a.time}, {"clip", a.clip}, {"source", a.source}});
    Scene* active = SceneManager::Get().ActiveScene();
    Json out = {{"objects", std::move(objects)},
                {"store", std::move(store)},
                {"services", ServiceLog::All()},
                {"audio", std::move(audio)},
                {"time", Time::unscaledTime},
                {"gameTime", Time::time},
                {"timeScale", Time::timeScale},
                {"frame", Time::frameCount},
                {"scene", active ? Json(active->name()) : Json(nullptr)}};
    // Names, tags, text fields and store strings can be set at run time from anywhere.
    MakeValidUtf8(out);
    return out;
}

std::string StateDump::Text(int indent) { return Build().dump(indent, ' ', false, Json::error_handler_t::replace); }

}  // namespace bm
