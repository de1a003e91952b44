"""Level 3, Dig the pond: the excavator scoops the pond's four soil layers into the trolley beside
it; when the pond is dug, the hippos walk in and swim."""
import math

from gamescene import ui
from gamescene.common import *
from gamescene.level02 import CONTROLS_ORDER, TURN_PACE, pace

SPAWN = [0, 0.05, 0]

L = "Level3"
EXC = L + "/Excavator"
CAB = EXC + "/Model/Tracks/Cab"
BUCKET = CAB + "/Boom/Arm/Bucket"
# The pond is dug on the meadow left of the road, south of the pavilion.
AT = [-40, 0, -6]                     # the excavator
POND = [AT[0], 0, AT[2] + 6]          # six metres ahead of the excavator's slewing centre
TROLEY = [AT[0] - 6, 0, AT[2]]        # six metres to its left
SOIL = [[0.45, 0.3, 0.18, 1], [0.4, 0.27, 0.16, 1], [0.36, 0.24, 0.14, 1], [0.32, 0.21, 0.12, 1]]
BANK = [0.5, 0.4, 0.26, 1]
BANK_RADIUS = 3.6
# The excavator steps its joints 0.3 degree a step, the bucket one degree.
JOINT_PACE = TURN_PACE / 0.3


def pond():
    """The pond's basin inside a ring of dug-out earth, open on the far side where the hippos come
    in; four layers of soil still fill it, each narrower than the one above, as a dug bowl
    narrows; none can be dug until the bucket makes it diggable. Below them the water."""
    layers = [obj("Layer%d" % i, [{"type": "MeshRenderer", "shape": "cylinder", "materials": [mat(SOIL[i])]}],
                  position=[0, 0.8 - 0.2 * i, 0], scale=[6.4 - 0.9 * i, 0.2, 6.4 - 0.9 * i])
              for i in range(4)]
    water = obj("Water", [{"type": "MeshRenderer", "shape": "cylinder", "castShadows": False,
                           "materials": [mat([0.2, 0.5, 0.85, 1])]}], position=[0, 0.1, 0], scale=[6.8, 0.06, 6.8])
    bed = obj("Bed", [{"type": "MeshRenderer", "shape": "cylinder", "castShadows": False,
                       "materials": [mat([0.3, 0.24, 0.16, 1])]}], position=[0, 0.03, 0], scale=[7.4, 0.06, 7.4])
    banks = []
    for i in range(13):
        a = math.radians(90 + 360 / 16 * (i + 2))  # three of sixteen left out, on the far side
        banks.append(box("Bank%d" % i, [1.5, 0.9, 0.9], BANK,
                         [round(BANK_RADIUS * math.cos(a), 3), 0.45, round(BANK_RADIUS * math.sin(a), 3)],
                         euler=[0, round(90 - math.degrees(a), 2), 0], collider=False))
    return obj("Pond", [], layers + [water, bed] + banks, position=POND)


def troley():
    """The trolley the soil goes into: its box collider is what the bucket dumps into."""
    c = [0.2, 0.45, 0.75, 1]
    heaps = [box("Heap%d" % i, [2.1, 0.25, 2.9], SOIL[i], [0, 0.55 + 0.25 * i, 0], collider=False) for i in range(4)]
    for h in heaps:
        h["active"] = False
    # Each load that lands settles a little and counts one step of the bar (the fourth dump ends
    # the digging itself, before its heap would show).
    for h in heaps[:3]:
        h["components"].append({"type": "TweenAnimation", "playOnStart": True, "steps": [
            {"kind": "LocalMove", "to": [0, -0.05, 0], "relative": True, "duration": 0.3}],
            "onComplete": [call(L, "MissionAI", "MissionDone")]})
    return obj("Troley", [{"type": "BoxCollider", "size": [2.6, 1.3, 3.4], "center": [0, 0.65, 0]}], [
        box("Floor", [2.6, 0.2, 3.4], c, [0, 0.4, 0], collider=False),
        box("WallL", [0.1, 0.9, 3.4], c, [-1.25, 0.85, 0], collider=False),
        box("WallR", [0.1, 0.9, 3.4], c, [1.25, 0.85, 0], collider=False),
        box("WallF", [2.6, 0.9, 0.1], c, [0, 0.85, 1.65], collider=False),
        box("WallB", [2.6, 0.9, 0.1], c, [0, 0.85, -1.65], collider=False),
    ] + [box("Wheel%d" % i, [0.3, 0.5, 0.5], [0.08, 0.08, 0.09, 1], [x, 0.25, z], collider=False)
         for i, (x, z) in enumerate([(-1.2, 1.1), (1.2, 1.1), (-1.2, -1.1), (1.2, -1.1)])] + heaps,
        position=TROLEY, tag="Troley")


def arrow(name, position, active):
    """A yellow marker hanging over where the bucket should go next."""
    parts = [box("Stem", [0.18, 0.8, 0.18], YELLOW, [0, 0.75, 0], collider=False),
             box("Head", [0.6, 0.25, 0.6], YELLOW, [0, 0.3, 0], collider=False),
             box("Tip", [0.3, 0.2, 0.3], YELLOW, [0, 0.1, 0], collider=False)]
    for p in parts:
        p["components"][0]["castShadows"] = False
    return obj(name, [], parts, position=position, active=active)


def excavator():
    m = model("Model", "Excavator", euler=[0, -90, 0])
    bucket = {"name": "Bucket", "components": [
        pace("eulerZ", TURN_PACE, -100, 40),
        {"type": "BoxCollider", "isTrigger": True, "size": [1.0, 1.0, 1.3], "center": [0.3, -0.5, 0]},
        {"type": "Particles", "burstCount": 30, "speed": 3.5},
        {"type": "ExcavatorHandDigging",
         "pondObjects": [{"ref": L + "/Pond/Layer%d" % i} for i in range(4)],
         "sandInTroley": [{"ref": L + "/Troley/Heap%d" % i} for i in range(4)],
         "sandInHand": {"ref": BUCKET + "/Soil"},
         "arrowInTroley": {"ref": L + "/ArrowTroley"}, "arrowInPond": {"ref": L + "/ArrowPond"},
         "sandParticle": {"ref": BUCKET, "component": "Particles"}}],
        "children": [dict(box("Soil", [0.7, 0.35, 1.0], SOIL[0], [0.35, -0.35, 0], collider=False), active=False)]}
    m["children"] = [{"name": "Tracks", "children": [{"name": "Cab", "components": [pace("eulerY", JOINT_PACE, -170, 170)], "children": [
        {"name": "Boom", "components": [pace("eulerZ", JOINT_PACE, -15, 60)], "children": [
            {"name": "Arm", "components": [pace("eulerZ", JOINT_PACE, -130, -15)], "children": [bucket]}]}]}]}]
    # The tracks ride on four wheels under their ends, so that they sit on the ground.
    wheels = [obj("Wheel%d" % i, [{"type": "SuspensionWheel", "radius": 0.45, "suspensionDistance": 0.1,
                                    "center": [0, 0, 0]}], position=[x, 0.5, z])
              for i, (x, z) in enumerate([(-1.2, 1.5), (1.2, 1.5), (-1.2, -1.5), (1.2, -1.5)])]
    return obj("Excavator", [
        {"type": "RigidBody", "mass": 3000, "drag": 0.2, "angularDrag": 1},
        {"type": "BoxCollider", "size": [3.0, 1.6, 4.0], "center": [0, 0.8, 0]},
        {"type": "VehicleController", "maxEngineForce": 12000, "maxSpeed": 8, "maxSteerAngle": 30},
        {"type": "ExcavatorControl", "body": CAB, "lBow": CAB + "/Boom", "arm": CAB + "/Boom/Arm",
         "hand": BUCKET, "minBody": -170, "maxBody": 170, "minLBow": -15, "maxLBow": 60,
         "minArm": -130, "maxArm": -15, "minHand": -100, "maxHand": 40},
    ], [m] + wheels + [belt("BeltL", -1.2), belt("BeltR", 1.2)], position=[AT[0], 0.05, AT[2]], tag="Player")


def belt(name, x):
    """The tread over a track: its texture scrolls with the excavator's speed along the road."""
    return obj(name, [
        {"type": "MeshRenderer", "shape": "box", "size": [0.74, 0.94, 4.04],
         "materials": [{"color": [1, 1, 1, 1], "texture": "Track", "textureScale": [3, 1]}]},
        {"type": "ExcavatorBeltMoving", "rccRB": {"ref": EXC, "component": "RigidBody"}},
    ], position=[x, 0.45, 0])


def controls():
    """The digging gear's joints, one pill each, stacked over the steering wheel (the cab and the
    boom) and over the pedals (the arm and the bucket). The boom's pill stands upright with up on
    top, as the mobile crane's does; a turn left is on the left, as on both cranes."""
    rows = [("Turn", "ExcvatorBody", "rotateLeft", "rotateRight", ui.MACHINE_TURN, "bottom-left", [0, 252, 0]),
            ("Arm", "ExcvatorForeArm", "compress", "expand", ui.MACHINE_BOOM, "bottom-right", [0, 206, 0]),
            ("Bucket", "ExcvatorHand", "grab", "release", ui.MACHINE_ROPE, "bottom-right", [0, 326, 0])]
    pills = [ui.hold_pill(name, name, axis, ("Minus", minus, -1), ("Plus", plus, 1), place, position, color)
             for name, axis, minus, plus, color, place, position in rows]
    pills.append(ui.hold_pill("Boom", "Boom", "ExcvatorArm", ("Plus", "up", 1), ("Minus", "down", -1), "bottom-left",
                              [320, 252, 0], ui.MACHINE_BOOM, vertical=True))
    return obj("Controls", [{"type": "Canvas", "drawOrder": CONTROLS_ORDER}], pills)


def at(dx, dz):
    """A point on the ground DX, DZ metres from the pond's middle."""
    return [POND[0] + dx, 0, POND[2] + dz]


def hippo(name, position, yaw, target, on_swim):
    h = model(name, "Hippo", position, euler=[0, yaw, 0])
    h["components"] = [
        {"type": "Animator", "parameters": [{"name": "Idle", "value": True}, {"name": "Walk"}, {"name": "Swim"}],
         "states": [{"name": s, "clip": "models/Hippo.glb#" + s} for s in ("Idle", "Walk", "Swim")]},
        {"type": "TweenAnimation", "steps": [
            {"kind": "Move", "to": target, "duration": 4, "ease": "Linear"},
            {"kind": "Move", "to": [target[0], -0.35, target[2]], "duration": 0.8}],
         "onComplete": [call(L, "Mission3AI", "CDSwim", {"ref": L + "/" + name, "component": "Animator"})] + on_swim},
    ]
    return h


def build():
    walk = lambda n: [call(L, "Mission3AI", "CDWalk", {"ref": L + "/" + n, "component": "Animator"}),
                      call(L + "/" + n, "TweenAnimation", "Play")]
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Dig the pond: scoop the soil into the trolley",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False)],
        "missionObjectives": [
            {"objectiveBriefing": "One load in the trolley: three to go", "onObjectiveComplete": []},
            {"objectiveBriefing": "Two loads in: two to go", "onObjectiveComplete": []},
            {"objectiveBriefing": "Three loads in: the last one", "onObjectiveComplete": []},
            {"objectiveBriefing": "The pond is dug! Here come the hippos",
             "onObjectiveComplete": [call(L + "/Controls", "GameObject", "SetActive", False)]
             + walk("Hippo1") + walk("Hippo2")},
            {"objectiveBriefing": "The hippos are swimming!", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission3AI"}], [
        pond(), troley(), excavator(), controls(),
        obj("MotorHum", [{"type": "SoundSource", "clip": "hum"},
                         {"type": "MotorHum", "axes": ["ExcvatorBody", "ExcvatorArm", "ExcvatorForeArm", "ExcvatorHand"]}]),
        arrow("ArrowPond", [POND[0], 3.0, POND[2]], True),
        arrow("ArrowTroley", [TROLEY[0], 3.2, TROLEY[2]], False),
        # They wait on the far side and come in through the gap in the bank, side by side.
        hippo("Hippo1", at(-2.6, 9), -170, at(-1.5, 0.4), [call(L, "MissionAI", "MissionDone")]),
        hippo("Hippo2", at(2.6, 10), 170, at(1.5, -0.8), []),
        obj("Cam", [{"type": "Camera", "main": True, "follow": EXC, "followOffset": [-3, 9, -8],
                     "followLookOffset": [-2, 0.5, 4], "followSmoothing": 0}],
            position=[AT[0] + 5, 9, AT[2] - 7]),
    ], active=False)
