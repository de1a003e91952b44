"""Level 5, the lion is out: it roams a fenced meadow east of the main road, round the rocks and
trees in it; the truck takes the track out to the meadow's gap, corners the lion among the rocks
to catch it, and parks in the bay by the gap, while the lion walks into its cage beside the bay.
Against the clock."""
from gamescene.common import *
from gamescene.roads import WOOD, parked, rail, route
from gamescene.zoo import animal, path

SPAWN = [1.5, 0.05, 8]
TIME_LIMIT = 70
L = "Level5"
# The meadow: x 40..78, z 8..48, its gap in the west side between z = 20 and 29.
ROUTE = [(1.5, 8), (1.5, 17), (6, 23.5), (20, 24.2), (34, 24.5), (42, 24.5)]
CAGE = (44.5, 13)


def cage():
    """An open-fronted cage of bars on a floor, its door facing north into the meadow."""
    cx, cz = CAGE
    bars = [box("Bar%d" % i, [0.12, 2, 0.12], [0.3, 0.3, 0.33, 1], [cx + dx, 1, cz + dz], collider=False)
            for i, (dx, dz) in enumerate([(x, -1.6) for x in (-1.6, -0.8, 0, 0.8, 1.6)] +
                                         [(s * 1.6, z) for s in (-1, 1) for z in (-0.8, 0, 0.8, 1.6)])]
    return obj("Cage", [], bars + [
        box("Floor", [3.4, 0.1, 3.4], [0.45, 0.4, 0.35, 1], [cx, 0.05, cz], collider=False),
        box("Roof", [3.4, 0.12, 3.4], [0.3, 0.3, 0.33, 1], [cx, 2.05, cz], collider=False),
        obj("Door", [], position=[cx, 0, cz + 4]),
        obj("Back", [], position=[cx, 0, cz - 6]),
    ])


def build():
    lion = L + "/Lion"
    anim = {"ref": lion, "component": "Animator"}
    m5 = lambda op: call(L, "Mission5AI", op, anim)
    # The lion's round: it runs along the south fence, leaps by the east one, runs on, walks along
    # the north fence and breaks into a run again at the start of its round.
    round_ = [[50, 0, 14], [64, 0, 12], [73, 0, 22], [72, 0, 40], [58, 0, 43], [48, 0, 34]]
    catch_zone = obj("CatchZone", [
        {"type": "BoxCollider", "isTrigger": True, "size": [3.2, 2.4, 3.6], "center": [0, 1.2, 0]},
        {"type": "RigidBody", "kinematic": True, "gravity": False},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"], "On_Trigger": [
            m5("LionCaptured"),
            call(lion + "/CatchZone", "GameObject", "SetActive", False),
            call(L, "MissionAI", "MissionDone"),
            # Caught, it walks over to its cage and into it.
            m5("LionWalk"),
            call(lion, "LookAt", "AssigningLookAtObj", {"ref": L + "/Cage/Back"}),
            call(lion, "TweenAnimation", "Play")]},
    ])
    walk_in = {"type": "TweenAnimation", "steps": [
        {"kind": "Move", "to": [CAGE[0], 0, CAGE[1] + 4], "duration": 6, "ease": "Linear"},
        {"kind": "Move", "to": [CAGE[0], 0, CAGE[1]], "duration": 2.5, "ease": "Linear"}],
        "onComplete": [m5("LionIdle")]}
    x0, x1, z0, z1 = 40, 78, 8, 48
    fence = [rail("Rail%d" % i, a, b, WOOD, 1.2) for i, (a, b) in enumerate([
        ((x0, 20), (x0, z0)), ((x0, z0), (x1, z0)), ((x1, z0), (x1, z1)), ((x1, z1), (x0, z1)), ((x0, z1), (x0, 29))])]
    return obj(L, [
        {"type": "MissionAI", "activePercent": True, "isCarControlActive": True,
         "onStartStatement": "The lion is out in the meadow to the east! Drive up to it to catch it",
         "onStart": [call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True), gm("Timer", TIME_LIMIT)],
         "missionObjectives": [
             {"objectiveBriefing": "Lion caught! Park the truck in the marked bay by the gap",
              "onObjectiveComplete": [call(L + "/ParkSpot", "GameObject", "SetActive", True)]},
             {"objectiveBriefing": "Well done, the lion is safe in its cage", "onObjectiveComplete": []},
         ]},
        {"type": "Mission5AI"},
    ], [
        route(ROUTE),
        flat("Track", [36, 5], "Dirt", [36 / 3, 5 / 3], [22, 0.009, 24.5]),
        obj("Meadow", [], fence + [
            parked("Rock0", "Rock", 58, 33, 40, size=(2.4, 1.4, 2.4)),
            parked("Rock1", "Rock", 64, 18, 150, size=(2.4, 1.4, 2.4)),
            parked("Tree0", "Tree", 66, 30, 0, size=(0.9, 4, 0.9)),
            parked("Tree1", "Tree", 53, 40, 0, size=(0.9, 4, 0.9)),
        ]),
        cage(),
        path("LionPath", round_),
        animal("Lion", "Lion", L + "/LionPath", round_[0], speed=3, start="Run", events=[
            (0, [m5("LionRun")]), (1, [m5("LionRun")]), (2, [m5("LionJump")]), (3, [m5("LionRun")]),
            (4, [m5("LionWalk")]),
        ], components=[{"type": "LookAt"}, walk_in], children=[catch_zone]),
        park_spot(L, [46, 0, 24.5], [0, -90, 0]),
    ], active=False)
