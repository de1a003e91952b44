// The trigger workload of shared/peers/godot: 20 lanes of 50 trigger boxes (half extent 1, 4 m
// apart on x) and 50 kinematic boxes per lane (half extent 0.5) starting between them, moved 0.04 m
// along x every step. After 10 warm-up steps the counts are reset and 600 steps are timed; every
// run must see 5580 enters and 5580 exits.
//
//   Engine          the game engine's frame loop: a script moves the bodies in FixedStep, the physics
//                   step decides overlaps and delivers TriggerEntered/TriggerExited to the volumes.
//   BulletContacts  plain Bullet as it is usually written: triggers without contact response,
//                   kinematic bodies, stepSimulation, and overlaps read from the contact manifolds.
//   BulletExact     Bullet's broadphase only, with the same exact box test the engine uses and no
//                   engine around it: what the engine layer itself costs.
//
// Run: build-physics/bench/PhysicsTriggerBench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "RegisterGameTypes.h"
#include "platform/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ShapeOverlap.h"
#include "platform/time/FrameLoop.h"

namespace {

constexpr int kLanes = 20;
constexpr int kPerLane = 50;
constexpr int kWarmup = 10;
constexpr int kSteps = 600;
constexpr float kStep = 0.04f;
constexpr float kDt = 0.02f;
constexpr long kExpected = 5580;

float VolumeX(int j) { return 4.0f * j; }
float BodyX(int j) { return 4.0f * j + 2.0f; }
float LaneZ(int l) { return 10.0f * l; }

// Records the counts; false (and the run marked failed) when they differ from the peer's and
// the variant claims exact overlaps.
bool CheckCounts(benchmark::State& state, long entered, long exited, bool exact = true) {
    state.counters["entered"] = static_cast<double>(entered);
    state.counters["exited"] = static_cast<double>(exited);
    if (!exact || (entered == kExpected && exited == kExpected)) return true;
    state.SkipWithError(
        ("counts differ from the peer's: " + std::to_string(entered) + " enters, " + std::to_string(exited) + " exits")
            .c_str());
    return false;
}

void PerStep(benchmark::State& state) {
    state.counters["per_step"] =
        benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------------------------
// The engine.

long g_entered = 0, g_exited = 0;

/// Counts the bodies entering and leaving its volume.
class VolumeCounter : public bm::Component {
public:
    void TriggerEntered(bm::Collider&) override { ++g_entered; }
    void TriggerExited(bm::Collider&) override { ++g_exited; }
};

/// Moves every body of the workload along x in each fixed step, as the peer's script does.
class LaneMover : public bm::Component {
public:
    std::vector<bm::Transform*> bodies;
    void FixedStep() override {
        for (bm::Transform* t : bodies) {
            bm::Vector3 p = t->localPosition();
            p.x += kStep;
            t->SetLocalPosition(p);
        }
    }
};

std::string WorkloadScene() {
    bm::Json objects = bm::Json::array();
    for (int l = 0; l < kLanes; ++l)
        for (int j = 0; j < kPerLane; ++j) {
            objects.push_back(
                {{"name", "Volume"},
                 {"position", {VolumeX(j), 0, LaneZ(l)}},
                 {"components",
                  {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 2, 2}}}, {{"type", "VolumeCounter"}}}}});
            objects.push_back(
                {{"name", "Body"},
                 {"position", {BodyX(j), 0, LaneZ(l)}},
                 {"components",
                  {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}, {{"type", "RigidBody"}, {"kinematic", true}}}}});
        }
    objects.push_back({{"name", "Mover"}, {"components", {{{"type", "LaneMover"}}}}});
    return bm::Json{{"scene", "Triggers"}, {"objects", objects}}.dump();
}

void Engine(benchmark::State& state) {
    bm::EngineOptions o;
    bm::Engine::Init(o);
    bm::RegisterGameTypes();
    static bool registered = false;
    if (!registered) {
        registered = true;
        bm::TypeRegistry::Register<VolumeCounter>("VolumeCounter");
        bm::TypeRegistry::Register<LaneMover>("LaneMover");
    }
    bm::Log::SetEcho(false);
    const std::string scene = WorkloadScene();
    for (auto _ : state) {
        state.PauseTiming();
        bm::Engine::ResetWorld();
        auto r = bm::SceneLoader::Read(bm::Json::parse(scene), "triggers.scene.json", -1);
        if (!r) {
            state.SkipWithError(r.error.c_str());
            break;
        }
        bm::Scene* s = bm::World::Get().AddScene(std::move(r.scene));
        auto* mover = bm::World::Get().FindByName("Mover")->Find<LaneMover>();
        for (auto& root : s->roots())
            if (root->name == "Body") mover->bodies.push_back(root->transform());
        bm::FrameLoop& loop = bm::FrameLoop::Get();
        for (int i = 0; i < kWarmup; ++i) loop.Step(kDt);
        g_entered = g_exited = 0;
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) loop.Step(kDt);
        state.PauseTiming();
        if (!CheckCounts(state, g_entered, g_exited)) break;
        state.ResumeTiming();
    }
    PerStep(state);
    bm::Engine::ResetWorld();
}

// ---------------------------------------------------------------------------------------------
// Plain Bullet.

struct BulletWorkload {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape volumeShape{btVector3(1, 1, 1)};
    btBoxShape bodyShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> volumes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unordered_set<uint64_t> inside, now;
    long entered = 0, exited = 0;

    BulletWorkload() {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (int l = 0; l < kLanes; ++l)
            for (int j = 0; j < kPerLane; ++j) {
                auto v = std::make_unique<btCollisionObject>();
                v->setCollisionShape(&volumeShape);
                v->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(VolumeX(j), 0, LaneZ(l))));
                v->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                v->setUserIndex(static_cast<int>(volumes.size()));
                // Volumes look for kinematic bodies only, and the bodies for volumes.
                world.addCollisionObject(v.get(), btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::KinematicFilter);
                volumes.push_back(std::move(v));

                btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &bodyShape);
                auto b = std::make_unique<btRigidBody>(info);
                b->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(BodyX(j), 0, LaneZ(l))));
                b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                b->setActivationState(DISABLE_DEACTIVATION);
                b->setUserIndex(-1 - static_cast<int>(bodies.size()));
                world.addRigidBody(b.get(), btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::SensorTrigger);
                bodies.push_back(std::move(b));
            }
    }

    void Move() {
        for (auto& b : bodies) {
            btTransform t = b->getWorldTransform();
            t.getOrigin().setX(t.getOrigin().x() + kStep);
            b->setWorldTransform(t);
        }
    }

    static uint64_t Key(const btCollisionObject* a, const btCollisionObject* b) {
        int v = a->getUserIndex() >= 0 ? a->getUserIndex() : b->getUserIndex();
        int k = a->getUserIndex() < 0 ? -1 - a->getUserIndex() : -1 - b->getUserIndex();
        return (uint64_t(uint32_t(v)) << 32) | uint32_t(k);
    }

    void Diff() {
        for (uint64_t k : now)
            if (!inside.count(k)) ++entered;
        for (uint64_t k : inside)
            if (!now.count(k)) ++exited;
        std::swap(inside, now);
    }

    // (The step functions stay out of line so a profiler can count them on their own.)
    // A pair overlaps when its manifold holds a point of negative distance. The manifolds keep
    // old points, so exits read this way come 5 to 13 steps late (refreshing the manifolds does
    // not help); the exits of the last steps fall after the timed window and the exit count is
    // below the peer's. This is the plain loop the engine is measured against, so it stays as it is.
    [[gnu::noinline]] void StepContacts() {
        Move();
        world.stepSimulation(kDt, 0, kDt);
        now.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int p = 0; p < m->getNumContacts(); ++p)
                if (m->getContactPoint(p).getDistance() < 0) {
                    now.insert(Key(m->getBody0(), m->getBody1()));
                    break;
                }
        }
        Diff();
    }

    // The broadphase's pairs, each decided by the exact box test; no contacts are generated.
    [[gnu::noinline]] void StepExact() {
        Move();
        world.updateAabbs();
        broadphase.calculateOverlappingPairs(&dispatcher);
        now.clear();
        auto& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (Overlap(a, b)) now.insert(Key(a, b));
        }
        Diff();
    }

    static bm::WorldShape Shape(const btCollisionObject* o) {
        bm::Collider::ShapeDesc d;
        d.kind = bm::Collider::ShapeDesc::Kind::Box;
        btVector3 h = static_cast<const btBoxShape*>(o->getCollisionShape())->getHalfExtentsWithMargin();
        d.halfExtents = {h.x(), h.y(), h.z()};
        const btTransform& t = o->getWorldTransform();
        btQuaternion q = t.getRotation();
        return bm::WorldShape::Make(d, {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z()},
                                    bm::Quaternion{q.x(), q.y(), q.z(), q.w()}, {1, 1, 1});
    }
    static bool Overlap(const btCollisionObject* a, const btCollisionObject* b) {
        return bm::ShapeOverlap::Test(Shape(a), Shape(b));
    }
};

template <void (BulletWorkload::*StepFn)(), bool kExact>
void Bullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<BulletWorkload>();
        for (int i = 0; i < kWarmup; ++i) ((*w).*StepFn)();
        w->entered = w->exited = 0;
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) ((*w).*StepFn)();
        state.PauseTiming();
        bool ok = CheckCounts(state, w->entered, w->exited, kExact);
        w.reset();
        if (!ok) break;
        state.ResumeTiming();
    }
    PerStep(state);
}

}  // namespace

BENCHMARK(Engine)->Name("Triggers/Engine")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Bullet<&BulletWorkload::StepContacts, false>)
    ->Name("Triggers/BulletContacts")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Bullet<&BulletWorkload::StepExact, true>)
    ->Name("Triggers/BulletExact")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
