/*
 * Simulates bursts of pieces on the CPU. Play appends pieces at the object's world position, Frame
 * moves and ages them and drops the expired ones, and Stop or Disabled empties the list. Each of
 * these sets aliveCount again, so the dumped count matches the pieces held. Enabled and Disabled
 * keep the shared live list in step with live_.
 */
#include "platform/render/Particles.h"

#include <algorithm>

#include "platform/core/LiveList.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/time/Time.h"

namespace bm {
namespace {
std::vector<Particles*>& List() { return LiveList<Particles>::Get("the particles list"); }
}  // namespace

void Particles::Bind(TypeBuilder<Particles>& t) {
    t.Property<bool>(
        "enabled", [](const Particles& p) { return p.enabled(); }, [](Particles& p, bool e) { p.SetEnabled(e); });
    FIELD(t, burstCount);
    FIELD(t, color);
    FIELD(t, lifetime);
    FIELD(t, speed);
    FIELD(t, spread);
    FIELD(t, size);
    FIELD(t, gravity);
    FIELD(t, playOnStart);
    STATE(t, aliveCount);
    CALL(t, Play);
    CALL(t, Stop);
}

const std::vector<Particles*>& Particles::Live() { return List(); }

// The live_ check makes this harmless when Disabled has already run.
Particles::~Particles() { Disabled(); }

void Particles::Enabled() {
    if (live_) return;
    live_ = true;
    List().push_back(this);
}

void Particles::Disabled() {
    if (!live_) return;
    live_ = false;
    LiveList<Particles>::Remove(this);
    // A switched-off effect shows nothing when it comes back.
    pieces_.clear();
    aliveCount = 0;
}

void Particles::Started() {
    if (playOnStart) Play();
}

void Particles::Play() {
    if (!transform()) return;
    const Vector3 origin = transform()->position();
    const Vector3 up = transform()->up();
    // Limits one call, not the total: a negative count throws nothing, and repeated bursts add up.
    const int n = std::clamp(burstCount, 0, 10000);
    for (int i = 0; i < n; ++i) {
        Vector3 scatter{Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)};
        // With up (0, 1, 0), spread 0.6 and scatter (1, 0, 0), the sum (0.6, 1, 0) leans about 31
        // degrees.
        Vector3 dir = (up + scatter * spread).Normalized();
        if (dir == Vector3::Zero()) dir = up;
        pieces_.push_back({origin, dir * (speed * Random::Range(0.5f, 1.0f)), 0.0f});
    }
    aliveCount = static_cast<int>(pieces_.size());
}

void Particles::Stop() {
    pieces_.clear();
    aliveCount = 0;
}

float Particles::SizeAt(float age) const {
    // Also keeps the division below from dividing by zero.
    if (lifetime <= 0) return 0;
    // Size 0.12 and lifetime 1 give 0.09 at age 0.25.
    return size * std::max(0.0f, 1.0f - age / lifetime);
}

void Particles::Frame() {
    if (pieces_.empty()) return;
    const float dt = Time::frameTime;
    const Vector3 g{0, -9.81f * gravity, 0};
    for (auto& p : pieces_) {
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Lifetime is read here each frame, so changing it also affects pieces already in flight.
    std::erase_if(pieces_, [&](const Piece& p) { return p.age >= lifetime; });
    aliveCount = static_cast<int>(pieces_.size());
}

}  // namespace bm
