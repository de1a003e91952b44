"""Level 7, Asphalt, lion about: west of the main road a new road winds round a meadow, and the
dropper drops a heap of asphalt on each of its seven gravel pieces, laid now on one side of the way,
now on the other. The lion roams the meadow and crosses the road twice on its round; it is solid
and will not give way, so the driver waits for it to pass. The last piece finishes the level;
against the clock."""
from gamescene.common import *
from gamescene.roads import along, block, cones, parked, road, route, spawn_point
from gamescene.zoo import animal, path

L = "Level7"
TIME_LIMIT = 65
GRAVEL = [0.55, 0.5, 0.42, 1]
ASPHALT = [0.12, 0.12, 0.13, 1]

# The new road, from the main road's verge round the meadow.
ROAD = [(-8, 36), (-30, 36), (-46, 40), (-54, 50), (-54, 64), (-64, 72), (-78, 66), (-80, 50), (-72, 36),
        (-60, 28), (-47, 25), (-38, 31)]
# (stretch, fraction, metres right of the middle)
PIECES = along(ROAD, [(1, 0.5, 1.6), (2, 0.6, -1.6), (3, 0.7, 1.6), (5, 0.5, -1.6), (6, 0.75, 1.6),
                      (8, 0.55, -1.6), (10, 0.6, 1.6)])
OBSTACLES = along(ROAD, [(1, 0.15, -1.8), (3, 0.3, -1.8), (6, 0.35, -1.8), (7, 0.5, 1.9)])

ROUTE = [(-8, 36), (-17, 35.2), (-22, 36.6)] + [(x, z) for x, z, _ in PIECES[:1]] + [
    (-45, 41), (-48.5, 44)] + [(x, z) for x, z, _ in PIECES[1:2]] + [
    (-52.6, 52), (-52.8, 56.5)] + [(x, z) for x, z, _ in PIECES[2:3]] + [
    (-56.5, 66.5), (-63.6, 70.6)] + [(x, z) for x, z, _ in PIECES[3:4]] + [
    (-75, 68), (-78.2, 65.5), (-80.3, 61)] + [(x, z) for x, z, _ in PIECES[4:5]] + [
    (-80.5, 49), (-75.2, 44.5), (-71.5, 36)] + [(x, z) for x, z, _ in PIECES[5:6]] + [
    (-60, 28), (-52, 25.2)] + [(x, z) for x, z, _ in PIECES[6:7]] + [(-38, 31)]
SPAWN = [0, 0.05, 0]  # the truck waits on the main road, out of the way


def piece(i, x, z, yaw):
    """A stretch of gravel with the asphalt heap still standing tall over it: the dropper touching
    the piece drops the heap down onto the gravel."""
    return obj("Piece%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [3.4, 0.04, 5], "castShadows": False,
         "materials": [mat(GRAVEL)]},
        {"type": "BoxCollider", "isTrigger": True, "size": [3.4, 1.6, 5], "center": [0, 0.8, 0]},
    ], [
        # The heap stands on the gravel from its foot, so settling to a tenth of its height leaves
        # a thin layer lying on the piece.
        obj("Heap", [], [box("Mound", [2.2, 0.6, 3.2], ASPHALT, [0, 0.3, 0], collider=False)], position=[0, 0.02, 0]),
    ], position=[x, 0.03, z], euler=[0, yaw, 0], tag="ARoad")


def dropper():
    at, heading = spawn_point(ROUTE)
    return obj("Dropper", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 18},
    ], [
        model("Model", "AsphaltDropper", [0, 0, -0.2]),
        # The body and the chute: whatever piece the dropper rolls onto gets its asphalt.
        obj("Contact", [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.2, 5.4], "center": [0, 0.6, 0.3]},
                        {"type": "AsphaltDropper"}]),
    ], position=at, euler=heading, tag="Player")


def build():
    lion = L + "/Lion"
    anim = {"ref": lion, "component": "Animator"}
    m7 = lambda op: call(L, "Mission7AI", op, anim)
    # The lion's round on the meadow inside the bend: it walks out across the road by the third
    # piece, runs back across it further up, leaps and slows to a walk on the meadow.
    round_ = [[-64, 0, 50], [-60, 0, 56], [-46, 0, 58], [-46, 0, 66], [-60, 0, 62], [-70, 0, 56]]
    return obj(L, [
        {"type": "MissionAI", "activePercent": True, "isCarControlActive": True,
         "onStartStatement": "Drop asphalt on the seven road pieces. Mind the lion crossing the road!",
         "onStart": [call("Truck", "GameObject", "SetActive", False),
                     call("Main Camera", "GameObject", "SetActive", False),
                     call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                     gm("Timer", TIME_LIMIT)],
         "missionObjectives": []},
        # Each piece moves the bar; the last fills it and finishes the road.
        {"type": "Mission7AI", "total": len(PIECES)},
    ], [
        road("Road", ROAD),
        route(ROUTE),
        obj("Pieces", [], [piece(i, x, z, yaw) for i, (x, z, yaw) in enumerate(PIECES)]),
        obj("Obstacles", [], [
            block("Block0", OBSTACLES[0][0], OBSTACLES[0][1], yaw=OBSTACLES[0][2] + 90, length=3),
            parked("Roller", "Spreader", OBSTACLES[1][0], OBSTACLES[1][1], OBSTACLES[1][2]),
            block("Block2", OBSTACLES[2][0], OBSTACLES[2][1], yaw=OBSTACLES[2][2] + 90, length=3),
            parked("Painter", "RoadPainter", OBSTACLES[3][0], OBSTACLES[3][1], OBSTACLES[3][2]),
        ]),
        path("LionPath", round_),
        dict(animal("Lion", "Lion", L + "/LionPath", round_[0], speed=1.5, start="Walk", events=[
            (0, [m7("LionWalk")]), (1, [m7("LionRun")]), (2, [m7("LionJump")]), (3, [m7("LionRun")]),
            (4, [m7("LionWalk")]),
        ], components=[{"type": "RigidBody", "kinematic": True, "gravity": False},
                       {"type": "BoxCollider", "size": [1.2, 1.3, 2.4], "center": [0, 0.65, 0]}]), tag="Lion"),
        dropper(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Dropper", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
