#pragma once
// A component that writes every hook and operation it sees into one shared journal, so tests can
// check the lifecycle and the frame order from outside. Registered once as "Probe".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessTest.h"
#include "platform/core/EventList.h"
#include "platform/core/Reflect.h"

namespace bm::test {

/// Every journal entry in order, written as "<object name>.<hook or operation>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

/// Journal entries of one object, without the name ("Created", "Frame", ...).
inline std::vector<std::string> JournalOf(std::string_view object) {
    std::vector<std::string> out;
    std::string prefix = std::string(object) + ".";
    for (auto& e : Journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
    return out;
}

/// Journal entries naming one hook or operation, in order ("A.Started", "B.Started", ...).
inline std::vector<std::string> JournalWith(std::string_view hook) {
    std::vector<std::string> out;
    std::string suffix = "." + std::string(hook);
    for (auto& e : Journal())
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e);
    return out;
}

class Probe : public Component {
public:
    static void Bind(TypeBuilder<Probe>& t) {
        FIELD(t, value);
        FIELD(t, other);
        FIELD(t, peer);
        FIELD(t, onFire);
        STATE(t, frames);
        STATE(t, pings);
        CALL(t, Ping);
        CALL(t, SetValue);
        CALL(t, Fire);
        CALL(t, DestroyOwner);
    }

    float value = 0;
    Ref<GameObject> other;
    Ref<Probe> peer;
    EventList onFire;

    /// Test-supplied behaviour, called after every journal entry with the probe and the entry's hook.
    static inline std::function<void(Probe&, std::string_view)> react;
    /// FixedStep is journaled only when asked: most frames have one, and most tests look elsewhere.
    static inline bool noteFixedStep = false;

    void Ping() {
        ++pings;
        Note("Ping");
    }
    void SetValue(float v) {
        value = v;
        Note("SetValue");
    }
    void Fire() { onFire.Fire(); }
    void DestroyOwner() { Destroy(gameObject()); }

    void Created() override { Note("Created"); }
    void Enabled() override { Note("Enabled"); }
    void Disabled() override { Note("Disabled"); }
    void Started() override { Note("Started"); }
    void FixedStep() override {
        if (noteFixedStep) Note("FixedStep");
    }
    void Frame() override {
        ++frames;
        Note("Frame");
    }
    void LateFrame() override { Note("LateFrame"); }
    void Removed() override { Note("Removed"); }

    /// Writes "<object>.<what>" into the journal, then runs the test's reaction.
    void Note(std::string_view what) {
        Journal().push_back((gameObject() ? gameObject()->name : std::string("?")) + "." + std::string(what));
        if (react) react(*this, what);
    }

    int frames = 0;
    int pings = 0;
};

/// Registers Probe once for the whole test binary.
inline void RegisterProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<Probe>("Probe");
}

/// Headless fixture with Probe registered and an empty journal.
class ProbeTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterProbe();
        Probe::react = nullptr;
        Probe::noteFixedStep = false;
        Journal().clear();
    }
    void TearDown() override {
        Probe::react = nullptr;
        HeadlessTest::TearDown();
        Journal().clear();
    }
    Probe* ProbeOf(const std::string& path) {
        GameObject* go = Find(path);
        return go ? go->Find<Probe>() : nullptr;
    }
};

}  // namespace bm::test
