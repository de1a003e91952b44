#include <gtest/gtest.h>

#include <vector>

#include "../../support/HeadlessTest.h"
#include "platform/core/Transform.h"
#include "platform/packages/PathFollower.h"

namespace bm::test {
namespace {

// A path A (0,0,0) -> B (10,0,0) -> C (10,0,5) and an animal on it at 5 m/s.
std::string Scene(const std::string& follower) {
    return R"({"scene": "P", "objects": [
        {"name": "Path", "children": [{"name": "A"}, {"name": "B", "position": [10, 0, 0]},
                                      {"name": "C", "position": [10, 0, 5]}]},
        {"name": "Marker"},
        {"name": "Lion", "position": [-4, 0, 0], "components": [{"type": "PathFollower", "path": "Path", "speed": 5)" +
           follower + "}]}]}";
}

class PathFollowerTest : public HeadlessTest {
protected:
    PathFollower* Load(const std::string& follower = "") {
        LoadScene(Scene(follower));
        lion = Find("Lion");
        return lion->Find<PathFollower>();
    }
    Vector3 Pos() { return lion->transform()->position(); }
    // Steps frames until `seconds` of game time, noting each waypoint reached with its time.
    void Track(PathFollower* f, double seconds) {
        while (Time::time < seconds - 1e-9) {
            int before = f->LastPoint();
            Step(1);
            if (f->LastPoint() != before) reached.push_back({f->LastPoint(), Time::time});
        }
    }
    struct Reach {
        int point;
        double at;
    };
    std::vector<Reach> reached;
    GameObject* lion = nullptr;
};

#define EXPECT_POS(p, X, Y, Z)       \
    do {                             \
        Vector3 v_ = (p);            \
        EXPECT_NEAR(v_.x, X, 1e-3f); \
        EXPECT_NEAR(v_.y, Y, 1e-3f); \
        EXPECT_NEAR(v_.z, Z, 1e-3f); \
    } while (0)

TEST_F(PathFollowerTest, ArrivesAtEachWaypointWhenItsSpeedSaysAndFacesTheWayItGoes) {
    PathFollower* f = Load(R"(, "loopType": "Once")");
    Track(f, 1);  // put on A when it starts, heading for B
    EXPECT_POS(Pos(), 5, 0, 0);
    EXPECT_NEAR(lion->transform()->forward().x, 1, 1e-4f);
    Track(f, 2.5);
    EXPECT_POS(Pos(), 10, 0, 2.5f);  // turned at B after 2 s
    EXPECT_NEAR(lion->transform()->forward().z, 1, 1e-4f);
    Track(f, 5);
    EXPECT_POS(Pos(), 10, 0, 5);  // stops at the last point
    EXPECT_FALSE(f->IsMoving());
    ASSERT_EQ(reached.size(), 3u);
    // Each arrival in the frame that ends at its time (or, by rounding, the next one).
    struct Expected {
        int point;
        double at;
    } expected[] = {{0, kDt}, {1, 2}, {2, 3}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reached[i].point, expected[i].point);
        EXPECT_GE(reached[i].at, expected[i].at - 1e-6) << i;
        EXPECT_LE(reached[i].at, expected[i].at + kDt + 1e-6) << i;
    }
}

TEST_F(PathFollowerTest, ASpeedChangeTakesEffectMidSegmentAndZeroOrAPauseStandsStill) {
    PathFollower* f = Load();
    Track(f, 1);
    f->SetSpeed(10);
    Track(f, 1.25);
    EXPECT_POS(Pos(), 7.5f, 0, 0);
    f->SetSpeed(0);
    Track(f, 2);
    EXPECT_POS(Pos(), 7.5f, 0, 0);
    f->SetSpeed(5);
    Time::timeScale = 0;
    Step(30);
    EXPECT_POS(Pos(), 7.5f, 0, 0);
    Time::timeScale = 1;
    f->Pause();
    Step(30);
    EXPECT_POS(Pos(), 7.5f, 0, 0);
    f->Resume();
    Step(6);
    EXPECT_POS(Pos(), 8, 0, 0);
}

TEST_F(PathFollowerTest, RemovedItStopsForGood) {
    PathFollower* f = Load();
    Track(f, 1);
    Destroy(f);
    EXPECT_EQ(lion->Find<PathFollower>(), nullptr);  // gone for callers at once
    Step(60);
    EXPECT_POS(Pos(), 5, 0, 0);
    EXPECT_TRUE(lion->components().size() == 1u);  // only the transform is left
}

TEST_F(PathFollowerTest, EndsOfThePathLoopOrTurnBackAndWaypointsFireTheirCalls) {
    struct Case {
        const char* loop;
        std::vector<int> points;  // waypoints reached in 7.5 s (put on A at the start)
    } cases[] = {
        {"Loop", {0, 1, 2, 0, 1}},      // C back to A is 11.18 m
        {"PingPong", {0, 1, 2, 1, 0}},  // turns at C and again at A
        {"Once", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        reached.clear();
        Engine::ResetWorld();
        PathFollower* f = Load(std::string(R"(, "loopType": ")") + c.loop + R"(", "events": [
            {"waypoint": 2, "calls": [{"target": "Marker", "component": "GameObject", "call": "SetActive", "arg": false}]}])");
        Track(f, 7.5);
        std::vector<int> points;
        for (const Reach& r : reached) points.push_back(r.point);
        EXPECT_EQ(points, c.points) << c.loop;
        EXPECT_FALSE(Find("Marker")->active()) << c.loop;
    }
    // Ping-pong: back at A after 3 + 3 s, facing the way it came.
    reached.clear();
    Engine::ResetWorld();
    PathFollower* f = Load(R"(, "loopType": "PingPong")");
    Track(f, 6.5);
    EXPECT_POS(Pos(), 2.5f, 0, 0);
    EXPECT_NEAR(lion->transform()->forward().x, 1, 1e-4f);
    EXPECT_EQ(f->CurrentPoint(), 1);
}

TEST_F(PathFollowerTest, BeingPutOnTheStartPointFiresItsCallsAndARestartThereDoesNotLoop) {
    // The start point's calls switch the marker off and restart the walk from the same point.
    PathFollower* f = Load(R"(, "loopType": "Once", "startPoint": 1, "events": [
        {"waypoint": 1, "calls": [{"target": "Marker", "component": "GameObject", "call": "SetActive", "arg": false},
                                  {"target": "Lion", "component": "PathFollower", "call": "StartMove"}]}])");
    Step(1);
    EXPECT_FALSE(Find("Marker")->active());
    EXPECT_EQ(f->LastPoint(), 1);
    EXPECT_EQ(f->CurrentPoint(), 2);
    Track(f, 1.1);
    EXPECT_POS(Pos(), 10, 0, 5);  // B to C takes 1 s, and the walk ends there
    EXPECT_FALSE(f->IsMoving());
}

TEST_F(PathFollowerTest, WalksToThePathFirstWhenAskedAndComplainsAboutAnEmptyPath) {
    PathFollower* f = Load(R"(, "moveToPath": true)");
    Track(f, 0.4);
    EXPECT_POS(Pos(), -2, 0, 0);  // 4 m from A, walking
    Track(f, 1);
    ASSERT_FALSE(reached.empty());
    EXPECT_EQ(reached[0].point, 0);
    EXPECT_GE(reached[0].at, 0.8 - 1e-6);

    Engine::ResetWorld();
    LoadScene(R"({"scene": "P", "objects": [{"name": "Path"},
        {"name": "Lion", "components": [{"type": "PathFollower", "path": "Path"}]}]})");
    Step(5);
    EXPECT_FALSE(Find("Lion")->Find<PathFollower>()->IsMoving());
    EXPECT_TRUE(Log::Contains("the path \"Path\" has no waypoints"));
}

}  // namespace
}  // namespace bm::test
