"""Level 6, Fences, two rounds: the pallet truck's load builds three wooden fence sections on the
right of the road; then the load is given steel fence parts for three more on the left."""
from gamescene.common import *

SPAWN = [0, 0.05, 0]

L = "Level6"
FIRST = [(1, 12), (1, 21), (1, 30)]    # (side, z): right of the road
SECOND = [(-1, 44), (-1, 53), (-1, 62)]  # left of the road, opened when the first round is done

# The second round's fence part: the same section in steel.
TEMPLATES = {"SteelFencePart": dict(model("SteelFencePart", "FencePart", colours={"Fence": [0.7, 0.72, 0.75, 1]}),
                                    scale=[0.45, 0.45, 0.45])}


def site(i, side, z, active):
    """A yellow patch from the road to the fence line on `side`; its local +x points at the road,
    where the load comes from, and its three markers stand on the fence line."""
    cx = side * 2.5
    markers = [obj("Marker%d" % k, [], position=[-3.5, -0.03, d], euler=[0, 90, 0]) for k, d in enumerate([-3, 0, 3])]
    return obj("Site%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [7, 0.04, 8.4], "castShadows": False,
         "materials": [mat([0.98, 0.8, 0.2, 0.55])]},
        {"type": "BoxCollider", "isTrigger": True, "size": [7, 2, 8.4], "center": [0, 1, 0]},
    ], markers, position=[cx, 0.03, z], euler=[0, 0 if side < 0 else 180, 0], tag="Fence", active=active)


def build():
    n1 = len(FIRST)
    second = [call(L + "/Sites/Site%d" % (n1 + i + 1), "GameObject", "SetActive", True) for i in range(len(SECOND))]
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Build three fence sections on the right of the road",
        "onStart": [call("Truck/Pallet", "GameObject", "SetActive", True)],
        "missionObjectives": [
            {"objectiveBriefing": "Now steel fences: three on the left, past the arrow",
             "onObjectiveComplete": second + [call(L, "Mission6AI", "StartAgain")]},
            {"objectiveBriefing": "Both enclosures are fenced!", "onObjectiveComplete": []},
        ],
    }, {"type": "Mission6AI", "placingObj": {"ref": "Truck/Pallet", "component": "PlacingPalet"},
        "placingPrefab": {"template": "SteelFencePart"}, "arrow": L + "/Arrow"}], [
        obj("Sites", [], [site(i + 1, s, z, True) for i, (s, z) in enumerate(FIRST)] +
            [site(n1 + i + 1, s, z, False) for i, (s, z) in enumerate(SECOND)]),
        obj("Arrow", [], [box("Stem", [0.25, 1.2, 0.25], YELLOW, [0, 1.0, 0], collider=False),
                          box("Head", [0.8, 0.3, 0.8], YELLOW, [0, 0.3, 0], collider=False)],
            position=[-3, 2.5, SECOND[0][1] - 6], active=False),
    ], active=False)
