"""Level 7, Asphalt, lion about: the dropper drives along the road and drops a heap of asphalt on
each gravel piece, while the lion roams the meadow beside the road. The last piece finishes the
level; against the clock."""
from gamescene.common import *
from gamescene.zoo import animal, path

SPAWN = [0, 0.05, 0]

L = "Level7"
TIME_LIMIT = 150
GRAVEL = [0.55, 0.5, 0.42, 1]
ASPHALT = [0.12, 0.12, 0.13, 1]
PIECES = [(-1.8, 14), (1.8, 24), (-1.8, 34), (1.8, 44), (-1.8, 54), (1.8, 64)]


def piece(i, x, z):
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
    ], position=[x, 0.03, z], tag="ARoad")


def dropper():
    return obj("Dropper", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 30},
    ], [
        model("Model", "AsphaltDropper", [0, 0, -0.2]),
        # The body and the chute: whatever piece the dropper rolls onto gets its asphalt.
        obj("Contact", [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.2, 5.4], "center": [0, 0.6, 0.3]},
                        {"type": "AsphaltDropper"}]),
    ], position=SPAWN, tag="Player")


def build():
    lion = L + "/Lion"
    anim = {"ref": lion, "component": "Animator"}
    m7 = lambda op: call(L, "Mission7AI", op, anim)
    # The lion's round on the verge to the left of the road, among the trees: it walks, breaks
    # into a run, leaps, runs on and slows to a walk again.
    round_ = [[-8, 0, 20], [-13, 0, 28], [-15, 0, 42], [-11, 0, 56], [-7.5, 0, 46], [-7.5, 0, 32]]
    return obj(L, [
        {"type": "MissionAI", "activePercent": True, "isCarControlActive": True,
         "onStartStatement": "Drop asphalt on the six road pieces. Mind the lion on the meadow!",
         "onStart": [call("Truck", "GameObject", "SetActive", False),
                     call("Main Camera", "GameObject", "SetActive", False),
                     call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                     gm("Timer", TIME_LIMIT)],
         "missionObjectives": []},
        # The first five pieces fill the bar; the sixth finishes the road.
        {"type": "Mission7AI", "total": len(PIECES) - 1},
    ], [
        obj("Pieces", [], [piece(i, x, z) for i, (x, z) in enumerate(PIECES)]),
        path("LionPath", round_),
        animal("Lion", "Lion", L + "/LionPath", round_[0], speed=1.5, start="Walk", events=[
            (0, [m7("LionWalk")]), (1, [m7("LionRun")]), (2, [m7("LionJump")]), (3, [m7("LionRun")]),
            (4, [m7("LionWalk")]),
        ]),
        dropper(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Dropper", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
