/*
 * Checks how the engine's shared parts, such as the world, the scheduler, physics and the live
 * lists of components, fare across a reset and a shutdown. The first test fills the parts in its
 * table, calls Engine::ResetWorld and expects them to be empty again. The second puts a component
 * in a scene whose destructor looks for four systems while Engine::Shutdown runs. The third shuts
 * the engine down first and then expects a use of a part to end the process with a message naming
 * it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../support/Probe.h"
#include "platform/anim/ClipLibrary.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Installed.h"
#include "platform/core/LiveList.h"
#include "platform/core/ServiceLog.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Atmosphere.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Particles.h"
#include "platform/services/AdService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/time/Scheduler.h"
#include "platform/time/Tween.h"
#include "platform/ui/Canvas.h"

namespace bm::test {
namespace {

// One object of every kind that a system or a live list keeps: a trigger the mover stands in, a
// camera, a light, a drawn box, particles, the sky and a canvas.
constexpr const char* kEverything = R"({"scene": "Full", "objects": [
    {"name": "Volume", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]},
                                      {"type": "Probe"}]},
    {"name": "Mover", "components": [{"type": "BoxCollider"}, {"type": "RigidBody", "kinematic": true}]},
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "Light"}, {"type": "Atmosphere"}]},
    {"name": "Box", "components": [{"type": "MeshRenderer"}, {"type": "Particles"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}]}]})";

class EngineContextTest : public ProbeTest {};

// The same table of predicates runs twice, first expecting false, then true. The first pass
// matters: a predicate that was true from the outset would prove nothing about the reset. A part
// added to the table therefore also needs a step that fills it.
TEST_F(EngineContextTest, ASecondInitStartsEverySystemAndLiveListFromNothing) {
    struct Case {
        const char* part;
        std::function<bool()> empty;
    };
    const std::vector<Case> cases = {
        {"world", [] { return World::Get().Scenes().empty(); }},
        {"scheduler", [] { return Scheduler::Get().PendingCalls() == 0; }},
        {"tweens", [] { return TweenManager::Get().Count() == 0; }},
        {"clocks", [] { return Time::frameCount == 0 && Time::time == 0; }},
        {"physics", [] { return PhysicsWorld::Get().TriggerPairCount() == 0; }},
        {"input", [] { return !Input::KeyHeld("space"); }},
        {"audio", [] { return !AudioSystem::IsPaused(); }},
        {"ads", [] { return !AdService::IsInitialized("admob"); }},
        {"analytics", [] { return !AnalyticsService::FacebookIsInitialized(); }},
        {"service log", [] { return ServiceLog::All()["opened"].empty(); }},
        {"clip library", [] { return ClipLibrary::Names().empty(); }},
        {"cameras", [] { return Camera::Live().empty(); }},
        {"lights", [] { return Light::Live().empty(); }},
        {"mesh renderers", [] { return MeshRenderer::Live().empty(); }},
        {"particles", [] { return Particles::Live().empty(); }},
        {"atmosphere", [] { return Atmosphere::Current() == nullptr; }},
        {"canvases", [] { return Canvas::Live().empty(); }},
    };

    // The first run fills every part.
    LoadScene(kEverything);
    // Must still be pending after the two frames stepped below; a call that had already run would
    // leave the scheduler empty before the reset.
    Find("Volume")->Find<Probe>()->CallLater("Ping", 5);
    Tweens::Float(
        Find("Volume")->Find<Probe>(), [] { return 0.0f; }, [](const float&) {}, 1, 5);
    Input::KeyDown("space");
    AudioSystem::SetPaused(true);
    AdService::Initialize("admob", "app");
    AnalyticsService::FacebookInit([] {});
    ServiceLog::Record("opened", {{"url", "https://example.invalid"}});
    AnimationClip clip;
    clip.name = "Walk";
    clip.tracks.push_back(AnimationTrack{.node = "Body", .times = {0}, .values = {0, 1, 0}});
    ASSERT_TRUE(ClipLibrary::Add(clip));
    // Frames have to run for the clocks to leave zero and for the mover and the volume to be found
    // as a trigger pair.
    Step(2);
    for (const Case& c : cases) EXPECT_FALSE(c.empty()) << c.part << " was not filled by the first run";

    Engine::ResetWorld();
    for (const Case& c : cases) EXPECT_TRUE(c.empty()) << c.part << " kept something of the first run";
}

// Records, as it is destroyed, whether the parts it leaves are still there.
class TeardownWitness : public Component {
public:
    static void Bind(TypeBuilder<TeardownWitness>&) {}
    // Static, because the component itself is gone by the time the test reads the list.
    static inline std::vector<std::string> missing;
    // Installed::Find gives null for a part that has gone, whereas asking through Get would end
    // the program, as the last test shows for PhysicsWorld.
    ~TeardownWitness() override {
        if (!Installed<PhysicsWorld>::Find()) missing.push_back("physics");
        if (!Installed<AudioSystem>::Find()) missing.push_back("audio");
        if (!Installed<LiveList<MeshRenderer>>::Find()) missing.push_back("mesh renderers");
        if (!Installed<Scheduler>::Find()) missing.push_back("scheduler");
    }
};

TEST_F(EngineContextTest, ShutdownEndsTheScenesWhileTheSystemsTheyUseAreStillThere) {
    // Outlives a repeat of the test within one process, so the type name is registered just once.
    static bool registered = false;
    if (!registered) TypeRegistry::Register<TeardownWitness>("TeardownWitness");
    registered = true;
    TeardownWitness::missing.clear();
    LoadScene(R"({"scene": "S", "objects": [{"name": "Box", "components": [
        {"type": "MeshRenderer"}, {"type": "BoxCollider"}, {"type": "RigidBody"}, {"type": "SoundSource"},
        {"type": "TeardownWitness"}]}]})");
    Step(2);
    ASSERT_EQ(MeshRenderer::Live().size(), 1u);
    Engine::Shutdown();
    // The message, with its front(), is evaluated just when the check fails, so it is not reached
    // with an empty list.
    EXPECT_TRUE(TeardownWitness::missing.empty()) << TeardownWitness::missing.front() << " went before the scene";
}

TEST_F(EngineContextTest, APartAskedForWithNoContextEndsTheProgramNamingIt) {
    struct Case {
        const char* named;
        std::function<void()> use;
    };
    // Wrapped in functions so that each use runs inside the child process of EXPECT_DEATH, which
    // leaves the test itself alive for the next case.
    const std::vector<Case> cases = {
        {"World", [] { World::Get(); }},
        {"PhysicsWorld", [] { PhysicsWorld::Get(); }},
        {"the camera list", [] { Camera::Live(); }},
        {"the service log", [] { ServiceLog::All(); }},
        {"the input state", [] { Input::KeyHeld("space"); }},
    };
    Engine::Shutdown();
    for (const Case& c : cases) EXPECT_DEATH(c.use(), std::string(c.named) + " used with no engine context") << c.named;
    // Taking something off a list that has gone is no use of it.
    LiveList<Camera>::Remove(nullptr);
}

}  // namespace
}  // namespace bm::test
