/*
 * Turns scene JSON into a detached object graph in two passes. The first pass creates objects and
 * components and queues each component with its JSON entry. The second applies the queued fields,
 * when every tree exists and a path can name an object that comes later in the document. The
 * builder carries the state both passes share: the error text, the scene searched for references
 * and the template being filled. The first fault stops the load, and the partly built tree is
 * freed with its owner.
 */
#include "platform/core/SceneLoader.h"

#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace bm {
namespace {
// A component waiting for its fields. Both pointers are borrowed: the component belongs to its
// object, and the data lies in the caller's document or in a model entry kept by the builder, so
// both must live until Fields has run.
struct Pending {
    Component* component;
    const Json* data;
    std::string objectPath;
};
}  // namespace

// Returns a reference to the one stored function pointer, so the setter writes what ReadObject
// later calls. It is null until a reader is installed.
SceneLoader::ExpandModel& SceneLoader::ModelExpander() {
    static ExpandModel expander = nullptr;
    return expander;
}

void SceneLoader::SetModelExpander(ExpandModel expander) { ModelExpander() = expander; }

class SceneLoader::Builder : public LoadContext {
public:
    Builder(std::string file, Scene* scene) : file_(std::move(file)), scene_(scene) {}

    GameObject* ResolvePath(std::string_view path) override {
        // Inside a template, a path first names objects of the same template.
        if (currentTemplate_) {
            auto slash = path.find('/');
            if (path.substr(0, slash) == currentTemplate_->name) {
                // In a template whose root is named "Enemy", "Enemy" gives the root itself and
                // "Enemy/Gun" looks for "Gun" below it. A miss falls through to the scene.
                if (slash == std::string_view::npos) return currentTemplate_;
                if (auto* g = currentTemplate_->FindChild(path.substr(slash + 1))) return g;
            }
        }
        return scene_ ? scene_->Find(path) : nullptr;
    }
    GameObject* ResolveTemplate(std::string_view name) override { return scene_ ? scene_->Template(name) : nullptr; }

    // Stores a message such as "a.json: Player/Arm: Gun.speed: unknown field" and returns false so
    // that callers can return the call directly. Callers may pass the stored error itself as msg,
    // because the new text is complete before it is assigned.
    bool Error(const std::string& objectPath, const std::string& key, const std::string& msg) {
        error = file_ + ": " + (objectPath.empty() ? std::string("(scene)") : objectPath) +
                (key.empty() ? "" : ": " + key) + ": " + msg;
        return false;
    }

    // `depth` counts the object's ancestors; the engine walks object trees recursively, so a
    // tree deeper than kMaxDepth is refused here rather than overflowing the stack later.
    std::unique_ptr<GameObject> ReadObject(const Json& j, const std::string& parentPath, std::vector<Pending>& pending,
                                           int depth = 0) {
        if (!j.is_object()) {
            Error(parentPath, "", "an object must be a JSON object");
            return nullptr;
        }
        // A root arrives with depth 0, so depth 63 is the 64th and last level accepted, and a
        // child at depth 64 is refused.
        if (depth >= SceneLoader::kMaxDepth) {
            Error(parentPath, "children",
                  "objects nest deeper than " + std::to_string(SceneLoader::kMaxDepth) + " levels");
            return nullptr;
        }
        // Check the type before reading: a name of the wrong type must be an error, not a throw.
        std::string name = "GameObject";
        if (j.contains("name") && !Codec<std::string>::Read(name, j["name"], *this)) {
            Error(parentPath, "name", error);
            return nullptr;
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (j.contains("model")) {
            // The model's nodes become children, merged with the entry's own: read that instead.
            // The fields are read later from the entry: it is kept as long as the builder.
            auto& expanded = *expanded_.emplace_back(std::make_unique<Json>());
            // This text is reported when no reader is installed, since the reader is then not
            // called; an installed one receives the string to put its own reason in.
            std::string why = "models cannot be read here (no model reader installed)";
            if (!ModelExpander() || !ModelExpander()(j, expanded, why)) {
                Error(path, "model", why);
                return nullptr;
            }
            return ReadObject(expanded, parentPath, pending);
        }
        auto go = std::make_unique<GameObject>(name);
        // nlohmann::json iterates its keys in sorted order, not file order. "children" therefore
        // comes before "components", and the components of descendants are queued ahead of those
        // of their parent.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            const Json& v = it.value();
            if (k == "name") continue;
            if (k == "tag") {
                if (!Codec<std::string>::Read(go->tag, v, *this)) {
                    Error(path, k, error);
                    return nullptr;
                }
            } else if (k == "active") {
                if (!v.is_boolean()) {
                    Error(path, k, "expected true or false");
                    return nullptr;
                }
                go->active_ = v.get<bool>();
            } else if (k == "position" || k == "euler" || k == "scale") {
                Vector3 vec;
                if (!Codec<Vector3>::Read(vec, v, *this)) {
                    Error(path, k, error);
                    return nullptr;
                }
                if (k == "position")
                    go->transform()->SetLocalPosition(vec);
                else if (k == "euler")
                    go->transform()->SetLocalEuler(vec);
                else
                    go->transform()->SetLocalScale(vec);
            } else if (k == "components") {
                if (!v.is_array()) {
                    Error(path, k, "expected an array");
                    return nullptr;
                }
                for (size_t i = 0; i < v.size(); ++i) {
                    const Json& cj = v[i];
                    std::string key = "components[" + std::to_string(i) + "]";
                    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                        Error(path, key, "a component needs a \"type\" name");
                        return nullptr;
                    }
                    std::string typeName = cj["type"].get<std::string>();
                    const TypeInfo* type = TypeRegistry::Find(typeName);
                    if (!type) {
                        Error(path, key + ".type", "unknown component type \"" + typeName + "\"");
                        return nullptr;
                    }
                    Component* comp = nullptr;
                    // The object already has its transform, so an entry for it queues fields for
                    // the existing one instead of adding a second. Those fields are applied in the
                    // second pass, after the position, euler and scale keys.
                    if (typeName == "Transform") {
                        comp = go->transform();
                    } else {
                        // A registered type without a create function can be looked up but not
                        // added from a scene.
                        if (!type->create) {
                            Error(path, key + ".type", "type \"" + typeName + "\" cannot be added");
                            return nullptr;
                        }
                        auto c = type->create();
                        // The links are set before the component is queued, because Fields later
                        // asks it for its type to look up the field names.
                        c->owner_ = go.get();
                        c->type_ = type;
                        comp = c.get();
                        go->components_.push_back(std::move(c));
                    }
                    pending.push_back({comp, &cj, path});
                }
            } else if (k == "children") {
                if (!v.is_array()) {
                    Error(path, k, "expected an array");
                    return nullptr;
                }
                for (auto& cj : v) {
                    auto child = ReadObject(cj, path, pending, depth + 1);
                    if (!child) return nullptr;
                    child->parent_ = go.get();
                    // Moving the unique_ptr transfers ownership but leaves the object where it is,
                    // so parent links and queued component pointers below it stay valid.
                    go->children_.push_back(std::move(child));
                }
            } else {
                // Unknown keys fail the load, so a misspelt key is reported rather than silently
                // ignored.
                Error(path, k, "unknown key");
                return nullptr;
            }
        }
        return go;
    }

    // Second pass: applies the queued entries in order and stops at the first fault. It must run
    // after all trees that its references may name have been built.
    bool Fields(const std::vector<Pending>& pending) {
        for (auto& p : pending) {
            const TypeInfo* type = p.component->Type();
            for (auto it = p.data->begin(); it != p.data->end(); ++it) {
                const std::string& k = it.key();
                if (k == "type") continue;
                std::string key = type->name + "." + k;
                const FieldInfo* f = type->FindField(k);
                if (!f) {
                    // A field the type registers as "enabled" wins; only without one does the key
                    // set the component's own switch.
                    if (k == "enabled" && it.value().is_boolean()) {
                        p.component->enabled_ = it.value().get<bool>();
                        continue;
                    }
                    return Error(p.objectPath, key, "unknown field");
                }
                if (f->readOnly) return Error(p.objectPath, key, "run-time state cannot be set in a scene file");
                // Drops any earlier message, so the text reported below can only come from this
                // read.
                error.clear();
                if (!f->read(static_cast<Component*>(p.component), it.value(), *this))
                    return Error(p.objectPath, key, error);
            }
            // The type's rules are checked once the whole entry is applied, so a rule can depend
            // on several fields whatever their order.
            if (const FieldCheck* broken = type->Broken(static_cast<const Component*>(p.component)))
                return Error(p.objectPath, type->name + "." + broken->field, broken->rule);
        }
        return true;
    }

    // Root of the template whose fields are being applied, or null while scene objects are filled.
    // ResolvePath searches it first.
    GameObject* currentTemplate_ = nullptr;

private:
    std::string file_;
    Scene* scene_;
    // Each entry has its own allocation, so growth of the vector does not move the JSON that
    // queued components point into.
    std::vector<std::unique_ptr<Json>> expanded_;  // object entries with their models' nodes
};

SceneLoadResult SceneLoader::Read(const Json& doc, const std::string& file, int buildIndex) {
    SceneLoadResult out;
    if (!doc.is_object()) {
        out.error = file + ": the scene must be a JSON object";
        return out;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "scene" && it.key() != "objects" && it.key() != "templates") {
            out.error = file + ": (scene): " + it.key() + ": unknown key";
            return out;
        }
    // A name of the wrong type is treated like a missing one and gives the same error.
    std::string name = doc.contains("scene") && doc["scene"].is_string() ? doc["scene"].get<std::string>() : "";
    if (name.empty()) {
        out.error = file + ": (scene): scene: a scene needs a \"scene\" name";
        return out;
    }
    auto scene = std::make_unique<Scene>(name, buildIndex);
    scene->file = file;
    Builder b(file, scene.get());

    // Templates first, so objects may name them.
    struct TemplatePending {
        GameObject* root;
        // Each template keeps its own queue, so that its fields are applied with its own root as
        // the current template.
        std::vector<Pending> pending;
    };
    std::vector<TemplatePending> tpending;
    if (doc.contains("templates")) {
        const Json& t = doc["templates"];
        if (!t.is_object()) {
            out.error = file + ": (scene): templates: expected an object of templates";
            return out;
        }
        for (auto it = t.begin(); it != t.end(); ++it) {
            TemplatePending tp;
            auto root = b.ReadObject(it.value(), "", tp.pending);
            if (!root) {
                out.error = b.error;
                return out;
            }
            tp.root = root.get();
            // The template is filed under its JSON key, which may differ from the root object's
            // name. Key "foe" with name "Enemy" is found as template "foe", while paths inside it
            // start with "Enemy".
            scene->templates[it.key()] = std::move(root);
            tpending.push_back(std::move(tp));
        }
    }
    std::vector<Pending> pending;
    if (doc.contains("objects")) {
        const Json& objs = doc["objects"];
        if (!objs.is_array()) {
            out.error = file + ": (scene): objects: expected an array";
            return out;
        }
        for (auto& oj : objs) {
            auto go = b.ReadObject(oj, "", pending);
            if (!go) {
                out.error = b.error;
                return out;
            }
            go->scene_ = scene.get();
            scene->roots_.push_back(std::move(go));
        }
    }
    // Templates and objects all exist from here on, so fields can refer to either in any
    // direction.
    for (auto& tp : tpending) {
        b.currentTemplate_ = tp.root;
        if (!b.Fields(tp.pending)) {
            out.error = b.error;
            return out;
        }
    }
    // Scene objects resolve their paths against the scene alone; a leftover root would let them
    // match names inside the last template.
    b.currentTemplate_ = nullptr;
    if (!b.Fields(pending)) {
        out.error = b.error;
        return out;
    }
    // Only a complete scene is handed out; the returns above leave the result without one.
    out.scene = std::move(scene);
    return out;
}

// With no scene behind the builder, paths resolve only within this tree and template names resolve
// to null.
std::unique_ptr<GameObject> SceneLoader::ReadObjectTree(const Json& obj, const std::string& file, std::string& error) {
    Builder b(file, nullptr);
    std::vector<Pending> pending;
    auto go = b.ReadObject(obj, "", pending);
    if (!go) {
        error = b.error;
        return nullptr;
    }
    b.currentTemplate_ = go.get();
    if (!b.Fields(pending)) {
        error = b.error;
        return nullptr;
    }
    return go;
}

}  // namespace bm
