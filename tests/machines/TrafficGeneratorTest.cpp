// Traffic: a car sent out 1 s after the start, the next one timeToActiveNewCar later (a draw of a
// car already out retried after 1 s), and no more draws once every car was sent.
#include <vector>

#include "../support/HeadlessTest.h"
#include "machines/TrafficGenerator.h"
#include "platform/math/Random.h"

namespace bm::test {
namespace {

class TrafficGeneratorTest : public HeadlessTest {
protected:
    TrafficGenerator* Load(int cars) {
        std::string list, objects;
        for (int i = 0; i < cars; ++i) {
            list += std::string(i ? ", " : "") + "\"Car" + std::to_string(i) + "\"";
            objects += ", {\"name\": \"Car" + std::to_string(i) + "\", \"active\": false}";
        }
        LoadScene(R"({"scene": "T", "objects": [{"name": "Traffic", "components": [{"type": "TrafficGenerator",
            "timeToActiveNewCar": 5, "cars": [)" +
                  list + "]}]}" + objects + "]}");
        return Find("Traffic")->Find<TrafficGenerator>();
    }
    int Out(int cars) {
        int n = 0;
        for (int i = 0; i < cars; ++i) n += Find("Car" + std::to_string(i))->active();
        return n;
    }
    // Seconds from now at which each car came out, over the next `seconds`.
    std::vector<double> Run(int cars, double seconds) {
        std::vector<double> at;
        const double start = Time::time;
        while (Time::time < start + seconds) {
            int before = Out(cars);
            Step(1);
            if (Out(cars) > before) at.push_back(Time::time - start);
        }
        return at;
    }
};

TEST_F(TrafficGeneratorTest, OneCarComesOutAfterOneSecondAndTheGeneratorStops) {
    TrafficGenerator* g = Load(1);
    std::vector<double> at = Run(1, 20);
    ASSERT_EQ(at.size(), 1u);
    EXPECT_NEAR(at[0], 1, 0.03);
    EXPECT_FALSE(g->HasPendingCall("ActiveCar")) << "its next call found every car sent and scheduled nothing";
}

TEST_F(TrafficGeneratorTest, TwoCarsComeOutAtLeastTheirIntervalApartWhateverTheDraws) {
    for (uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
        SCOPED_TRACE(seed);
        Random::Seed(seed);
        TrafficGenerator* g = Load(2);
        std::vector<double> at = Run(2, 40);
        ASSERT_EQ(at.size(), 2u);
        EXPECT_NEAR(at[0], 1, 0.03);
        EXPECT_GE(at[1] - at[0], 5 - 0.03);
        // Each retry is 1 s: the second car comes at 6, 7, 8, ... seconds.
        double retries = at[1] - 6;
        EXPECT_NEAR(retries, std::round(retries), 0.05);
        Step(int(10 / kDt));
        EXPECT_FALSE(g->HasPendingCall("ActiveCar"));
    }
}

TEST_F(TrafficGeneratorTest, ACarSwitchedOffByOthersCanComeOutAgainAndCounts) {
    TrafficGenerator* g = Load(2);
    Run(2, 1.1);
    ASSERT_EQ(Out(2), 1);
    for (int i = 0; i < 2; ++i) Find("Car" + std::to_string(i))->SetActive(false);
    Run(2, 29);
    EXPECT_EQ(Out(2), 1) << "the second activation may have drawn either car";
    EXPECT_FALSE(g->HasPendingCall("ActiveCar"));
}

TEST_F(TrafficGeneratorTest, WithoutCarsItSaysSoAndStops) {
    TrafficGenerator* g = Load(0);
    Step(int(2 / kDt));
    EXPECT_FALSE(g->HasPendingCall("ActiveCar"));
    bool told = false;
    for (auto& l : Log::Lines()) told |= l.message == "TrafficGenerator on Traffic: no cars to send out";
    EXPECT_TRUE(told);
}

}  // namespace
}  // namespace bm::test
