#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace bm {

/// Sends the road's traffic out: one second after the scene starts, and then again after each
/// car it sends, it activates a car drawn at random from `cars`; a draw of a car already out is
/// retried a second later. It stops after as many activations as there are cars.
class TrafficGenerator : public Component {
public:
    static void Bind(TypeBuilder<TrafficGenerator>& t);

    float timeToActiveNewCar = 5;       ///< seconds between two cars sent out
    std::vector<Ref<GameObject>> cars;  ///< the traffic cars, inactive at start

    void Started() override;
    /// One draw: activates a car not yet out, or tries again in 1 s; stops after `total` cars.
    void ActiveCar();

private:
    int last = 0;
    int current = 0;
    int count = 0;
    int total = 0;
};

}  // namespace bm
