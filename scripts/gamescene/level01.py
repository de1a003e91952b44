"""Level 1, Fence the first enclosure: the pallet truck carries fence parts to four sites along
the road; each site it touches builds a fence section, the fourth completes the level, in 90 s."""
from gamescene.common import *

SPAWN = [0, 0.05, 0]

# The enclosure's side along the road: four sections of three parts, 9 m each, at x = -6.
SITES = [12, 21, 30, 39]
FENCE_X = -6
TIME_LIMIT = 90

# One fence part as the load hands it out: small, it grows to full size as it lands.
TEMPLATES = {"FencePart": dict(model("FencePart", "FencePart"), scale=[0.45, 0.45, 0.45])}


def site(i, z):
    """A yellow patch from the road to the fence line; the load touching it builds the section
    on its three markers."""
    cx = FENCE_X / 2 + 0.5
    markers = [obj("Marker%d" % k, [], position=[FENCE_X - cx, -0.03, d], euler=[0, 90, 0])
               for k, d in enumerate([-3, 0, 3])]
    return obj("Site%d" % i, [
        {"type": "MeshRenderer", "shape": "box", "size": [-FENCE_X + 1, 0.04, 8.4], "castShadows": False,
         "materials": [mat([0.98, 0.8, 0.2, 0.55])]},
        {"type": "BoxCollider", "isTrigger": True, "size": [-FENCE_X + 1, 2, 8.4], "center": [0, 1, 0]},
    ], markers, position=[cx, 0.03, z], tag="Fence")


def build():
    L = "Level1"
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": True,
        "onStartStatement": "Drive the fence load onto the four yellow marks",
        "onStart": [call(L, "Mission1AI", "L_Start"),
                    call("Truck/Pallet", "GameObject", "SetActive", True),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": [],
    }, {"type": "Mission1AI"}], [
        obj("Sites", [], [site(i + 1, z) for i, z in enumerate(SITES)]),
        # The enclosure's far corner posts, so the first fence has something to join.
        box("CornerFront", [0.2, 1.4, 0.2], [0.55, 0.38, 0.2, 1], [FENCE_X, 0.7, SITES[0] - 4.6], collider=False),
        box("CornerBack", [0.2, 1.4, 0.2], [0.55, 0.38, 0.2, 1], [FENCE_X, 0.7, SITES[-1] + 4.6], collider=False),
    ], active=False)
