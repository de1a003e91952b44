"""Level 6, Fences, two rounds: east of the main road two enclosures stand one behind the other
between a ring of yard roads. The pallet truck's load builds three wooden fence sections round the
near one (down the east road, along the cross road, up the west road); then the load is given steel
fence parts for three more round the far one, once more round the ring and on past the arrow."""
from gamescene.common import *
from gamescene.roads import WOOD, block, cones, parked, post, road, route, spawn_point

L = "Level6"
DEPTH = 5  # a site's patch, from the fence line out to the middle of the road

# The near enclosure: x 38..58, z -31..-8; the far one: x 38..58, z -62..-39.
ROUTE = [(1.5, -14), (1.5, -9), (6, -4.5), (14, -4), (20, -2.3), (26, -4), (32, -5.6), (40, -4.2), (55, -4.2),
         (60.5, -9), (61, -14), (61, -20), (61, -28), (59, -34.2), (52, -34), (48, -34), (42, -34.5), (36.5, -33),
         (35, -27), (35, -20), (35, -10), (38, -4.2), (46, -3.6), (55, -3.8), (60.5, -9), (61, -20), (61, -36),
         (63.2, -43), (61, -48.5), (61, -52), (61, -58), (59.8, -64.8), (55, -65.2), (48, -65), (41, -65.2), (36, -64.6), (35, -58), (35, -52),
         (35, -44)]
SPAWN, SPAWN_EULER = spawn_point(ROUTE)

# ((centre), yaw): a patch's local -x side is its fence line.
FIRST = [((60.5, -20), 0), ((48, -33.5), 90), ((35.5, -20), 180)]
SECOND = [((60.5, -50), 0), ((48, -64.5), 90), ((35.5, -50), 180)]

# The second round's fence part: the same section in steel.
TEMPLATES = {"SteelFencePart": dict(model("SteelFencePart", "FencePart", colours={"Fence": [0.7, 0.72, 0.75, 1]}),
                                    scale=[0.45, 0.45, 0.45])}


def site(i, centre, yaw, active):
    """A yellow patch from the fence line to the middle of the road; its three markers stand on the
    fence line, its local -x side."""
    markers = [obj("Marker%d" % k, [], position=[-DEPTH / 2, -0.03, d], euler=[0, 90, 0])
               for k, d in enumerate([-3, 0, 3])]
    return obj("Site%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [DEPTH, 0.04, 8.4], "castShadows": False,
         "materials": [mat([0.98, 0.8, 0.2, 0.55])]},
        {"type": "BoxCollider", "isTrigger": True, "size": [DEPTH, 2, 8.4], "center": [0, 1, 0]},
    ], markers, position=[centre[0], 0.03, centre[1]], euler=[0, yaw, 0], tag="Fence", active=active)


def build():
    n1 = len(FIRST)
    second = [call(L + "/Sites/Site%d" % (n1 + i + 1), "GameObject", "SetActive", True) for i in range(len(SECOND))]
    corners = [(x, z) for x in (38, 58) for z in (-8, -31, -39, -62)]
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Build three fence sections round the near enclosure",
        "onStart": [call("Truck/Pallet", "GameObject", "SetActive", True)],
        "missionObjectives": [
            {"objectiveBriefing": "Now steel fences: round the ring again, past the arrow to the far enclosure",
             "onObjectiveComplete": second + [call(L, "Mission6AI", "StartAgain")]},
            {"objectiveBriefing": "Both enclosures are fenced!", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission6AI", "placingObj": {"ref": "Truck/Pallet", "component": "PlacingPalet"},
        "placingPrefab": {"template": "SteelFencePart"}, "arrow": L + "/Arrow"}], [
        obj("Roads", [], [road("Connector", [(4, -4), (62, -4), (62, -66), (34, -66), (34, -4)]),
                          road("Cross", [(34, -35), (62, -35)])]),
        route(ROUTE),
        obj("Sites", [], [site(i + 1, c, yaw, True) for i, (c, yaw) in enumerate(FIRST)] +
            [site(n1 + i + 1, c, yaw, False) for i, (c, yaw) in enumerate(SECOND)]),
        obj("Obstacles", [], [
            block("BlockA", 20, -6, length=3), block("BlockB", 32, -2, length=3),
            parked("Digger", "Excavator", 64.3, -27, 180, size=(2.6, 2.6, 5)),
            cones("Cones", (58.8, -43), (61.6, -43), 4),
        ] + [post("Corner%d" % i, x, z, WOOD) for i, (x, z) in enumerate(corners)]),
        obj("Arrow", [], [box("Stem", [0.25, 1.2, 0.25], YELLOW, [0, 1.0, 0], collider=False),
                          box("Head", [0.8, 0.3, 0.8], YELLOW, [0, 0.3, 0], collider=False)],
            position=[64.5, 2.5, -38], active=False),
    ], active=False)
