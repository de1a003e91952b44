#pragma once
// Scene pieces and a notification recorder shared by the physics tests.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../../support/HeadlessTest.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace bm::test {

/// Every trigger and contact notification in order, as "<receiver>.<Hook>:<other object>".
inline std::vector<std::string>& Notes() {
    static std::vector<std::string> n;
    return n;
}

/// Notes received by one object, without its name ("Enter:Box").
inline std::vector<std::string> NotesOf(const std::string& object) {
    std::vector<std::string> out;
    for (auto& n : Notes())
        if (n.rfind(object + ".", 0) == 0) out.push_back(n.substr(object.size() + 1));
    return out;
}

/// How many notes of one hook an object received.
inline int CountOf(const std::string& object, const std::string& hook) {
    int k = 0;
    for (auto& n : NotesOf(object))
        if (n.rfind(hook + ":", 0) == 0) ++k;
    return k;
}

/// Writes every physics notification it receives to Notes(); `react` lets a test act inside one.
class PhysicsProbe : public Component {
public:
    static inline std::function<void(PhysicsProbe&, const std::string& hook, GameObject* other)> react;
    static inline std::vector<Collision> contacts;  // copies of the contacts received, in order

    void TriggerEntered(Collider& o) override { Note("Enter", o.gameObject()); }
    void TriggerStayed(Collider& o) override { Note("Stay", o.gameObject()); }
    void TriggerExited(Collider& o) override { Note("Exit", o.gameObject()); }
    void ContactBegan(const Collision& c) override { NoteContact("Began", c); }
    void ContactStayed(const Collision& c) override { NoteContact("Stayed", c); }
    void ContactEnded(const Collision& c) override { NoteContact("Ended", c); }

private:
    void NoteContact(const std::string& hook, const Collision& c) {
        contacts.push_back(c);
        Note(hook, c.gameObject);
    }
    void Note(const std::string& hook, GameObject* other) {
        Notes().push_back(gameObject()->name + "." + hook + ":" + other->name);
        if (react) react(*this, hook, other);
    }
};

/// The headless fixture with the recorder registered and cleared, stepping one fixed step per frame.
class PhysicsTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            TypeRegistry::Register<PhysicsProbe>("PhysicsProbe");
        }
        Notes().clear();
        PhysicsProbe::react = nullptr;
        PhysicsProbe::contacts.clear();
    }
    void TearDown() override {
        PhysicsProbe::react = nullptr;
        HeadlessTest::TearDown();
    }
    /// Runs `n` frames of exactly one fixed step each.
    void Steps(int n = 1) { Step(n, 0.02f); }
};

/// JSON of an object with a box collider (size 1 unless given), a recorder and, as asked, a body.
/// body: "" (static), "kinematic" or "dynamic" (without gravity unless `gravity`).
inline nlohmann::json BoxObject(const std::string& name, const std::vector<float>& pos, bool trigger,
                                const std::string& body = "", float size = 1, bool gravity = false) {
    nlohmann::json comps = nlohmann::json::array();
    comps.push_back({{"type", "BoxCollider"}, {"isTrigger", trigger}, {"size", {size, size, size}}});
    if (!body.empty())
        comps.push_back({{"type", "RigidBody"}, {"kinematic", body == "kinematic"}, {"gravity", gravity}});
    comps.push_back({{"type", "PhysicsProbe"}});
    return {{"name", name}, {"position", pos}, {"components", comps}};
}

/// A scene document of the given objects.
inline std::string SceneOf(const std::vector<nlohmann::json>& objects) {
    nlohmann::json doc = {{"scene", "Physics"}, {"objects", objects}};
    return doc.dump();
}

}  // namespace bm::test
