"""Level 1, Fence the first enclosure: the pallet truck takes the yard road round three sides of the
enclosure south-west of the main road, weaving past the blocks and cones left on it, and carries the
fence parts onto four sites along the way; each site it touches builds a fence section, the fourth
completes the level, against the clock."""
from gamescene.common import *
from gamescene.roads import block, cones, road, route, post, spawn_point

L = "Level1"
TIME_LIMIT = 90

# The enclosure's fence lines: x from -62 to -38, z from -55 to -25; the yard road runs round its
# east, south and west sides, 4 m out.
EAST, WEST, SOUTH = -38, -62, -55
DEPTH = 5  # a site's patch, from the fence line out to the middle of the road

# The waypoints in driving order: off the main road into the yard road, down the east side through
# the two chicanes and the cones, round to the south side and up the west side.
ROUTE = [(-1.5, 0), (-1.5, 9), (-6, 15.5), (-20, 15.5), (-30.5, 14.5), (-34.5, 8), (-34.5, 2), (-32.3, -6), (-35.6, -16), (-34.5, -25), (-34.5, -33), (-32.4, -40),
         (-34.6, -46), (-34.5, -52), (-37.5, -58.5), (-50, -58.5), (-60, -58.5), (-65.5, -53), (-65.5, -40),
         (-65.5, -33)]
SPAWN, SPAWN_EULER = spawn_point(ROUTE)

# (centre, yaw): the patch's local -x side is its fence line.
SITES = [((EAST + DEPTH / 2, -32), 0), ((EAST + DEPTH / 2, -48), 0), ((-50, SOUTH - DEPTH / 2), 90),
         ((WEST - DEPTH / 2, -40), 180)]

# One fence part as the load hands it out: small, it grows to full size as it lands.
TEMPLATES = {"FencePart": dict(model("FencePart", "FencePart"), scale=[0.45, 0.45, 0.45])}


def site(i, centre, yaw):
    """A yellow patch from the fence line to the middle of the road; the load touching it builds the
    section on its three markers, on the fence line."""
    markers = [obj("Marker%d" % k, [], position=[-DEPTH / 2, -0.03, d], euler=[0, 90, 0])
               for k, d in enumerate([-3, 0, 3])]
    return obj("Site%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [DEPTH, 0.04, 8.4], "castShadows": False,
         "materials": [mat([0.98, 0.8, 0.2, 0.55])]},
        {"type": "BoxCollider", "isTrigger": True, "size": [DEPTH, 2, 8.4], "center": [0, 1, 0]},
    ], markers, position=[centre[0], 0.03, centre[1]], euler=[0, yaw, 0], tag="Fence")


def build():
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Drive the fence load onto the four yellow marks",
        "onStart": [call(L, "Mission1AI", "L_Start"),
                    call("Truck/Pallet", "GameObject", "SetActive", True),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": [],
    }, {"type": "Mission1AI"}], [
        road("Road", [(-4, 15.5), (-34, 15.5), (-34, -59.5), (-66.5, -59.5), (-66.5, -30)]),
        route(ROUTE),
        obj("Sites", [], [site(i + 1, c, yaw) for i, (c, yaw) in enumerate(SITES)]),
        # Left on the road by the builders: two blocks to weave between, a row of cones to go round.
        obj("Obstacles", [], [
            block("BlockA", -36, -6, yaw=90, length=3), block("BlockB", -32, -16, yaw=90, length=3),
            cones("Cones", (-37.3, -40), (-34.9, -40), 4),
            # The enclosure's corners, so the first fences have something to join.
            post("CornerNE", EAST, -25, WOOD_POST), post("CornerSE", EAST, SOUTH, WOOD_POST),
            post("CornerSW", WEST, SOUTH, WOOD_POST), post("CornerNW", WEST, -25, WOOD_POST),
        ]),
    ], active=False)


WOOD_POST = [0.55, 0.38, 0.2, 1]
