"""Level 8, Spread the asphalt: the spreader drives over the asphalt heaps dropped on the road's
patches and spreads them flat, four patches a pass, two passes, against a 150 s clock."""
from gamescene.common import *

SPAWN = [0, 0.05, 0]

L = "Level8"
TIME_LIMIT = 150
GRAVEL = [0.55, 0.5, 0.42, 1]
ASPHALT = [0.12, 0.12, 0.13, 1]
PASSES = [[(-1.8, 14), (1.8, 24), (-1.8, 34), (1.8, 44)], [(1.8, 54), (-1.8, 62), (1.8, 70), (-1.8, 78)]]


def patch(i, x, z):
    """A stretch of gravel with a heap of asphalt on it; the spreader touching it spreads the heap."""
    return obj("Patch%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [3.4, 0.04, 5], "castShadows": False,
         "materials": [mat(GRAVEL)]},
        {"type": "BoxCollider", "isTrigger": True, "size": [3.4, 1.6, 5], "center": [0, 0.8, 0]},
    ], [box("Heap", [2.2, 0.45, 3.2], ASPHALT, [0, 0.22, 0], collider=False)], position=[x, 0.03, z], tag="ARoad")


def cones(n, spots):
    """Orange cones around a pass's patches; they go when the pass is done."""
    out = []
    for i, (x, z) in enumerate(spots):
        for dz in (-2.9, 2.9):
            c = box("Cone%d" % len(out), [0.35, 0.6, 0.35], [0.95, 0.45, 0.1, 1], [x * 2.05, 0.3, z + dz], collider=False)
            out.append(c)
    return obj("Cones%d" % n, [], out)


def fences():
    """The zoo fence put up along the road on the first day (tagged like the fence sections)."""
    return obj("ZooFence", [], [dict(model("Fence%d" % i, "FencePart", [-6, 0, 8 + 9 * i], euler=[0, 90, 0]), tag="Fence")
                                for i in range(5)])


def spreader():
    return obj("Spreader", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 30},
    ], [
        model("Model", "Spreader", [0, 0, -0.2]),
        # The screed and the body together: whatever patch the spreader rolls over is spread.
        obj("Contact", [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.2, 5.4], "center": [0, 0.6, -0.3]},
                        {"type": "AsphaltSpreader", "asphaltMaterial": mat(ASPHALT)}]),
    ], position=[0, 0.05, 0], tag="Player")


def build():
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Spread the asphalt: drive the spreader over the four heaps",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": [
            {"objectiveBriefing": "First pass done! Spread the next four heaps",
             "onObjectiveComplete": [call(L + "/Pass2", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "The new road is smooth!", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission8AI", "smallQuads": [{"ref": L + "/Pass1/Cones1/Cone%d" % i} for i in range(8)]}], [
        dict(obj("Pass1", [], [patch(i, x, z) for i, (x, z) in enumerate(PASSES[0])] + [cones(1, PASSES[0])])),
        obj("Pass2", [], [patch(i, x, z) for i, (x, z) in enumerate(PASSES[1])] + [cones(2, PASSES[1])],
            active=False),
        fences(), spreader(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Spreader", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
