#include "machines/TrafficGenerator.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/math/Random.h"

namespace bm {

namespace {
constexpr float kFirstAfter = 1;  // seconds to the first draw, and to a retry
}  // namespace

void TrafficGenerator::Bind(TypeBuilder<TrafficGenerator>& t) {
    FIELD(t, timeToActiveNewCar);
    FIELD(t, cars);
    STATE(t, last);
    STATE(t, current);
    STATE(t, count);
    STATE(t, total);
    CALL(t, ActiveCar);
}

void TrafficGenerator::Started() {
    last = static_cast<int>(cars.size()) - 1;
    count = 0;
    total = static_cast<int>(cars.size());
    if (total == 0) Log::Info("TrafficGenerator on " + gameObject()->Path() + ": no cars to send out");
    CallLater("ActiveCar", kFirstAfter);
}

void TrafficGenerator::ActiveCar() {
    if (count == total) return;
    current = Random::Range(0, last + 1);
    GameObject* car = cars[current].Get();
    if (!car) {
        // A car that is gone counts as sent: the generator still stops after `total` draws.
        Log::Info("TrafficGenerator on " + gameObject()->Path() + ": car " + std::to_string(current) + " is missing");
        ++count;
        CallLater("ActiveCar", timeToActiveNewCar);
        return;
    }
    if (car->activeInTree()) {
        CallLater("ActiveCar", kFirstAfter);
        return;
    }
    car->SetActive(true);
    CallLater("ActiveCar", timeToActiveNewCar);
    ++count;
}

}  // namespace bm
