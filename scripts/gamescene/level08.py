"""Level 8, Spread the asphalt: the new road north-east of the zoo gate runs out past the old zoo
fence and loops back; the spreader drives over the asphalt heaps dropped on its patches and spreads
them flat, four patches a pass (out, then back), past the machines and blocks left on the way,
against the clock."""
from gamescene.common import *
from gamescene.roads import along, block, parked, road, route, spawn_point, ORANGE

L = "Level8"
TIME_LIMIT = 80
GRAVEL = [0.55, 0.5, 0.42, 1]
ASPHALT = [0.12, 0.12, 0.13, 1]

ROAD = [(8, 76), (28, 77), (42, 85), (58, 83), (72, 89), (80, 99), (70, 106), (50, 104), (34, 98), (22, 91)]
# (stretch, fraction, metres right of the middle): out on stretches 1-4, back on 5-8.
PASSES = [along(ROAD, [(1, 0.55, 1.6), (2, 0.55, -1.6), (3, 0.5, 1.6), (4, 0.6, -1.6)]),
          along(ROAD, [(5, 0.5, 1.6), (6, 0.5, -1.6), (7, 0.5, 1.6), (8, 0.5, -1.6)])]
OBSTACLES = along(ROAD, [(1, 0.2, -1.8), (2, 0.2, 1.8), (3, 0.15, -1.8), (6, 0.15, 1.8), (7, 0.15, -1.8)])


def waypoints():
    """Round each obstacle on the side clear of it, then over the patch of that stretch."""
    out = [(8, 76), (18, 76.3)]
    for x, z, _ in along(ROAD, [(1, 0.2, 1.6)]) + PASSES[0][:1] + along(ROAD, [(2, 0.2, -1.6)]) + \
            PASSES[0][1:2] + along(ROAD, [(3, 0.15, 1.6)]) + PASSES[0][2:3] + PASSES[0][3:4] + \
            along(ROAD, [(4, 0.95, 0), (5, 0.2, 0)]) + PASSES[1][:1] + along(ROAD, [(6, 0.15, -1.6)]) + \
            PASSES[1][1:2] + along(ROAD, [(7, 0.15, 1.6)]) + PASSES[1][2:3] + PASSES[1][3:4]:
        out.append((x, z))
    return out


ROUTE = waypoints()
SPAWN = [0, 0.05, 0]  # the truck waits on the main road, out of the way


def patch(i, x, z, yaw):
    """A stretch of gravel with a heap of asphalt on it; the spreader touching it spreads the heap."""
    return obj("Patch%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [3.4, 0.04, 5], "castShadows": False,
         "materials": [mat(GRAVEL)]},
        {"type": "BoxCollider", "isTrigger": True, "size": [3.4, 1.6, 5], "center": [0, 0.8, 0]},
    ], [box("Heap", [2.2, 0.45, 3.2], ASPHALT, [0, 0.22, 0], collider=False)], position=[x, 0.03, z],
        euler=[0, yaw, 0], tag="ARoad")


def cones(n, spots):
    """Orange cones at the ends of a pass's patches, on the verge side; they go when the pass is done."""
    out = []
    for x, z, yaw in spots:
        for dz in (-2.9, 2.9):
            c = box("Cone%d" % len(out), [0.35, 0.6, 0.35], ORANGE, [0, 0, 0], collider=False)
            out.append(obj("Cone%d" % len(out), [], [c], position=[x, 0.3, z], euler=[0, yaw, 0]))
            c["position"] = [0, 0, dz]
            c["name"] = "Body"
    return obj("Cones%d" % n, [], out)


def fences():
    """The zoo fence put up beside the road on the first day (tagged like the fence sections)."""
    return obj("ZooFence", [], [dict(model("Fence%d" % i, "FencePart", [30 + 9 * i, 0, 71], euler=[0, 0, 0]), tag="Fence")
                                for i in range(5)])


def spreader():
    at, heading = spawn_point(ROUTE)
    return obj("Spreader", [
        {"type": "RigidBody", "mass": 1200, "drag": 0.05, "angularDrag": 0.5},
        {"type": "BoxCollider", "size": [2.2, 1.2, 4.6], "center": [0, 0.6, 0]},
        {"type": "VehicleController", "maxSpeed": 18},
    ], [
        model("Model", "Spreader", [0, 0, -0.2]),
        # The screed and the body together: whatever patch the spreader rolls over is spread.
        obj("Contact", [{"type": "BoxCollider", "isTrigger": True, "size": [2.6, 1.2, 5.4], "center": [0, 0.6, -0.3]},
                        {"type": "AsphaltSpreader", "asphaltMaterial": mat(ASPHALT)}]),
    ], position=at, euler=heading, tag="Player")


def build():
    o = OBSTACLES
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Spread the asphalt: drive the spreader over the four heaps on the way out",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": [
            {"objectiveBriefing": "First pass done! Round the loop and spread the four on the way back",
             "onObjectiveComplete": [call(L + "/Pass2", "GameObject", "SetActive", True)]},
            {"objectiveBriefing": "The new road is smooth!", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission8AI", "smallQuads": [{"ref": L + "/Pass1/Cones1/Cone%d" % i} for i in range(8)]}], [
        road("Road", ROAD),
        route(ROUTE),
        obj("Pass1", [], [patch(i, x, z, yaw) for i, (x, z, yaw) in enumerate(PASSES[0])] + [cones(1, [
            along(ROAD, [(i, f, 3.4 if s > 0 else -3.4)])[0] for i, f, s in [(1, 0.55, 1), (2, 0.55, -1),
                                                                              (3, 0.5, 1), (4, 0.6, -1)]])]),
        obj("Pass2", [], [patch(i, x, z, yaw) for i, (x, z, yaw) in enumerate(PASSES[1])] + [cones(2, [
            along(ROAD, [(i, f, 3.4 if s > 0 else -3.4)])[0] for i, f, s in [(5, 0.5, 1), (6, 0.5, -1),
                                                                              (7, 0.5, 1), (8, 0.5, -1)]])],
            active=False),
        obj("Obstacles", [], [
            block("Block0", o[0][0], o[0][1], yaw=o[0][2] + 90, length=3),
            parked("Dropper", "AsphaltDropper", o[1][0], o[1][1], o[1][2]),
            block("Block2", o[2][0], o[2][1], yaw=o[2][2] + 90, length=3),
            parked("Painter", "RoadPainter", o[3][0], o[3][1], o[3][2]),
            block("Block4", o[4][0], o[4][1], yaw=o[4][2] + 90, length=3),
        ]),
        fences(), spreader(),
        obj("Cam", [{"type": "Camera", "main": True, "follow": L + "/Spreader", "followOffset": [0, 5, -11],
                     "followLookOffset": [0, 1.5, 0]}], position=[0, 5, -11]),
    ], active=False)
