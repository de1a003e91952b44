"""Level 11, the tower crane: its hook lifts three aviary kits from the yard onto the building
site by the mast, where each builds itself, against the clock."""
import math

from gamescene import ui
from gamescene.common import *
from gamescene.level02 import KIT_HEIGHT, crane_camera, hook_pill, kit, motor_hum, site

# The truck is not used here: it waits out of view.
SPAWN = [0, 0.05, -6]

L = "Level11"
MAST_AT = [-4, 0, 34]
KITS = [(0, 13.0), (35, 13.0), (70, 13.0)]   # (jib yaw, metres from the mast) of each kit
SITES = [(0, 6.5), (35, 6.5), (70, 6.5)]     # and of each site on the slab, on the kits' lines
TIME_LIMIT = 240


def polar(yaw, radius, y=0):
    a = math.radians(yaw)
    return [round(MAST_AT[0] + radius * math.sin(a), 3), y, round(MAST_AT[2] + radius * math.cos(a), 3)]


def controls():
    """For two thumbs: the left slews the jib, the right runs the trolley and the hook."""
    return obj("Controls", [{"type": "Canvas", "drawOrder": 1}], [
        ui.hold_pill("Slew", "Slew", "StateRotatPart", ("SlewLeft", "rotateLeft", -1),
                     ("SlewRight", "rotateRight", 1), "bottom-left", [0, 0, 0], ui.MACHINE_TURN),
        ui.hold_pill("Trolley", "Trolley", "StateScroll", ("TrolleyIn", "compress", -1),
                     ("TrolleyOut", "expand", 1), "bottom-right", [-120, 0, 0]),
        hook_pill(),
    ])


def crane():
    jib = "%s/Crane/Tower/Jib" % L
    rope = jib + "/Rail/Trolley/Rope"
    c = model("Crane", "TowerCrane", MAST_AT)
    c["components"] = [{
        "type": "CranController",
        "rotatPart": jib, "minRotatePart": -20, "maxRotatePart": 100,
        "scrollPart": jib + "/Rail/Trolley", "rope": rope, "hook": L + "/Hook", "hookPosition": rope + "/HookPos",
        "minRopExtension": 0.5, "maxRopExtension": 6,
    }]
    return c


def build():
    """Three kits, each lifted (one objective) and built on the site (another), in four minutes."""
    kits = [kit(n + 1, polar(yaw, radius, KIT_HEIGHT), yaw) for n, (yaw, radius) in enumerate(KITS)]
    sites = [site(n + 1, polar(yaw, radius, 0.22), yaw) for n, (yaw, radius) in enumerate(SITES)]
    objectives = kit_objectives("Bring kit %d in to its yellow square", "Aviary %d stands! Now lift kit %d", "The aviaries stand!")
    hook = crane_hook(L, polar(0, 9, 8))
    slab = box("Slab", [9, 0.2, 16], [0.62, 0.62, 0.6, 1], polar(35, 6.5, 0.1), euler=[0, 35, 0], collider=False)
    camera = crane_camera(L, [12, 8, -8], [0, 0.5, 0], [MAST_AT[0] + 12, 14, MAST_AT[2] + 4])
    return obj(L, [{
        "type": "MissionAI", "activePercent": True, "isCarControlActive": False,
        "onStartStatement": "Tower crane: lower the hook onto the kit with the green arrow",
        "onStart": [call("Truck", "GameObject", "SetActive", False),
                    call("Main Camera", "GameObject", "SetActive", False),
                    call("Canvas/HUD/Steering", "GameObject", "SetActive", False),
                    call("Canvas/HUD/TimerBG", "GameObject", "SetActive", True),
                    gm("Timer", TIME_LIMIT)],
        "missionObjectives": objectives,
    }], [
        crane(),
        hook,
        slab,
        obj("Kits", [], kits),
        obj("Sites", [], sites),
        camera,
        controls(),
        motor_hum(["StateRotatPart", "StateScroll", "Rope"]),
    ], active=False)
