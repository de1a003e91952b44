"""Level 9, Paint the road, set the lights: south of the main road a new road curves away and
loops back; the road painter follows its bends to paint the centre line's eleven dashes, then the
crane truck, waiting where the painting ends, drives on round the loop past a parked roller and a
row of cones and sets two pairs of light poles from the two bays."""
import math

from gamescene.common import *
from gamescene.roads import along, cones, parked, road, route, spaced

SPAWN = [0, 0.05, -20]  # the truck waits on the main road, out of the way

L = "Level9"
ASPHALT = [0.24, 0.24, 0.26, 1]
ROAD = [(0, -36), (0, -46), (7, -53), (17, -56), (24, -63), (22, -71), (8, -72), (-8, -70), (-20, -66),
        (-25, -56), (-18, -47), (-8, -43)]
# The dashes along the road's middle, every 4 m from its start round the first bends.
PIECES = spaced(ROAD, 2, 4, 11)
CRANE_AT = along(ROAD, [(5, 0.1, 0)])[0]
# Where the crane truck stops for each pair (x, z, heading), and the two poles of each pair (left,
# right), either side of the bay and 2 m before and after it.
LAMP_STOPS = along(ROAD, [(6, 0.5, 0), (9, 0.5, 0)])


def pole_spots():
    spots = []
    for x, z, h in LAMP_STOPS:
        f = (math.sin(math.radians(h)), math.cos(math.radians(h)))
        r = (f[1], -f[0])
        spots.append((round(x - r[0] * 4.6 - f[0] * 2, 2), round(z - r[1] * 4.6 - f[1] * 2, 2), round(h + 90, 2)))
        spots.append((round(x + r[0] * 4.6 + f[0] * 2, 2), round(z + r[1] * 4.6 + f[1] * 2, 2), round(h - 90, 2)))
    return spots


POLE_SPOTS = pole_spots()
OBSTACLES = along(ROAD, [(7, 0.5, 1.8), (8, 0.5, -2.2)])
# The painter's way over the dashes, then the crane truck's round the loop through the two bays.
ROUTE = [(0, -36)] + [(x, z) for x, z, _ in PIECES] + [(CRANE_AT[0], CRANE_AT[1]), (12, -71.5), (4, -71.3)] + [
    (x, z) for x, z, _ in LAMP_STOPS[:1]] + [(-8, -70), (-13.5, -69.4), (-19.5, -64.8), (-21.5, -60.5)] + [
    (x, z) for x, z, _ in LAMP_STOPS[1:]] + [(-14, -45)]


def piece(i, x, z, yaw):
    """A dash of the centre line under a cover of fresh asphalt; painting takes the cover away.
    Its first child is the dash's guide mark, off while the road is unpainted."""
    return obj("Piece%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [0.9, 0.05, 3.2], "castShadows": False,
         "materials": [mat(ASPHALT)]},
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.6, 3.2], "center": [0, 0.8, 0]},
    ], [box("Guide", [0.2, 0.6, 0.2], [0.95, 0.45, 0.1, 1], [0, 0.35, 1.5], collider=False)],
        position=[x, 0.04, z], euler=[0, yaw, 0], tag="ARoad")


def dashes():
    return obj("Dashes", [], [box("Dash%d" % i, [0.3, 0.02, 3], WHITE, [x, 0.025, z], euler=[0, yaw, 0],
                                  collider=False) for i, (x, z, yaw) in enumerate(PIECES)])


def painter():
    return obj("Painter", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 18},
    ], [
        model("Model", "RoadPainter", [0, 0, -0.2]),
        obj("Contact", [{"type": "BoxCollider", "isTrigger": True, "size": [2.0, 1.2, 4.8], "center": [0, 0.6, 0]},
                        {"type": "RoadPainter"}]),
    ], position=[0, 0.05, ROAD[0][1]], euler=[0, 180, 0], tag="Player")


def crane():
    """The crane truck, parked behind the painter until the road is painted; four poles on its bed."""
    m = model("Model", "CraneTruck", [0, 0, -0.2])
    m["components"] = [{"type": "Animator", "parameters": [{"name": "PlaceLeft"}, {"name": "PlaceRight"}],
                        "states": [{"name": s, "clip": "models/CraneTruck.glb#" + s, "loop": s == "Idle"}
                                   for s in ("Idle", "PlaceLeft", "PlaceRight")],
                        "transitions": [
                            {"from": "Any", "to": "PlaceLeft", "conditions": [{"parameter": "PlaceLeft"}]},
                            {"from": "Any", "to": "PlaceRight", "conditions": [{"parameter": "PlaceRight"}]},
                            {"from": "PlaceLeft", "to": "Idle", "conditions": [{"parameter": "PlaceLeft", "value": False}]},
                            {"from": "PlaceRight", "to": "Idle",
                             "conditions": [{"parameter": "PlaceRight", "value": False}]}]}]
    poles = [model("Pole%d" % i, "LightPole", [-0.6 + 0.4 * i, 1.45, -2.2], euler=[90, 0, 0]) for i in range(4)]
    return obj("Crane", [
        {"type": "RigidBody", "mass": 1400, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 18},
    ], [m] + poles, position=[CRANE_AT[0], 0.05, CRANE_AT[1]], euler=[0, CRANE_AT[2], 0], tag="Player", active=False)


def lamp_stop(i, x, z, yaw):
    """A bay on the road: the crane truck stopping in it sets the next pair of poles."""
    path = L + "/LampSpots/Stop%d" % i
    return obj("Stop%d" % i, [
        {"type": "BoxCollider", "isTrigger": True, "size": [3.6, 1, 3], "center": [0, 1, 0]},
        {"type": "RigidBody", "gravity": False, "kinematic": True},
        {"type": "OnTriggerAction", "useTag": True, "otherTags": ["Player"],
         "On_Trigger": [call(path, "GameObject", "SetActive", False), call(L, "Mission9AI", "PlaceAnimation")]},
    ], [box("Pad", [3.4, 0.01, 2.8], [0.95, 0.85, 0.2, 1], [0, 0.03, 0], collider=False)],
        position=[x, 0, z], euler=[0, yaw, 0], tag="LampSpot", active=False)


def build():
    cam = lambda name, follow, active=True: obj(name, [
        {"type": "Camera", "main": True, "follow": L + "/" + follow, "followOffset": [0, 6, -11],
         "followLookOffset": [0, 1.5, 2]}], position=[0, 6, -11], active=active)
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Paint the centre line: drive the painter over the dashes",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False)],
        "missionObjectives": [
            {"objectiveBriefing": "Painted! Now drive the crane truck to the yellow bay",
             "onObjectiveComplete": [call(L + "/Painter", "GameObject", "SetActive", False),
                                     call(L + "/PainterCam", "GameObject", "SetActive", False),
                                     call(L + "/Crane", "GameObject", "SetActive", True),
                                     call(L + "/CraneCam", "GameObject", "SetActive", True),
                                     call(L + "/LampSpots/Stop0", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "Two lights up! On to the next bay",
             "onObjectiveComplete": [call(L + "/LampSpots/Stop1", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "The new road is lit!", "onObjectiveComplete": []},
        ],
    }, {
        "type": "Mission9AI",
        "quads": [{"ref": L + "/Pieces/Piece%d" % i, "component": "Transform"} for i in range(len(PIECES))],
        "lighPolesinTruck": [{"ref": L + "/Crane/Pole%d" % i, "component": "Transform"} for i in range(4)],
        "lightPolesOnRoad": [{"ref": L + "/PoleSpots/Spot%d" % i, "component": "Transform"} for i in range(4)],
        "asphaltMaterial": mat(ASPHALT),
        "crane": L + "/Crane",
        "craneAnimator": {"ref": L + "/Crane/Model", "component": "Animator"},
        "hookTransform": {"ref": L + "/Crane/Model/Body/Turret/Arm/Hook", "component": "Transform"},
        "groundPoleParent": {"ref": L + "/PlacedPoles", "component": "Transform"},
    }], [
        road("Road", ROAD),
        route(ROUTE),
        dashes(),
        obj("Pieces", [], [piece(i, x, z, yaw) for i, (x, z, yaw) in enumerate(PIECES)]),
        obj("PoleSpots", [], [obj("Spot%d" % i, [], position=[x, 0, z], euler=[0, yaw, 0])
                              for i, (x, z, yaw) in enumerate(POLE_SPOTS)]),
        obj("PlacedPoles", []),
        obj("LampSpots", [], [lamp_stop(i, x, z, yaw) for i, (x, z, yaw) in enumerate(LAMP_STOPS)]),
        obj("Obstacles", [], [parked("Roller", "Spreader", OBSTACLES[0][0], OBSTACLES[0][1], OBSTACLES[0][2]),
                              cones("Cones", (OBSTACLES[1][0] + 1.2, OBSTACLES[1][1] - 2.5),
                                    (OBSTACLES[1][0] - 0.8, OBSTACLES[1][1] + 2.5), 4)]),
        painter(), crane(),
        cam("PainterCam", "Painter"), cam("CraneCam", "Crane", active=False),
    ], active=False)
