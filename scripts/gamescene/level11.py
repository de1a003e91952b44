"""Level 11, the tower crane: its hook lifts three aviary kits from the yard onto the building
site by the mast, where each builds itself, against the clock."""
import math

from gamescene import ui
from gamescene.common import *
from gamescene.level02 import (CONTROLS_ORDER, KIT_HEIGHT, TURN_PACE, closing_shot, crane_camera, hook_pill, kit,
                               motor_hum, pace, site)

# The truck is not used here: it waits out of view.
SPAWN = [0, 0.05, -6]

L = "Level11"
MAST_AT = [45, 0, 88]  # the aviaries go up in the zoo's far right corner, past the gate
# (jib yaw, metres from the mast) of each kit, lying in the yard, and of each site on the slab:
# 45 degrees apart at 8 m, so that the aviaries stand clear of one another.
KITS = [(20, 13.5), (62, 13.5), (-14, 13.5)]
SITES = [(-5, 8.0), (40, 8.0), (85, 8.0)]
TIME_LIMIT = 200
# The tower crane steps 0.1 degree a step and its trolley 3 m/s (a unit of the rail is 3 m); its
# hook already runs at 1.5 m/s.
SLEW_PACE = TURN_PACE * 10
TROLLEY_PACE = 0.5


def polar(yaw, radius, y=0):
    a = math.radians(yaw)
    return [round(MAST_AT[0] + radius * math.sin(a), 3), y, round(MAST_AT[2] + radius * math.cos(a), 3)]


def controls():
    """For two thumbs: the left slews the jib, the right runs the trolley and the hook."""
    return obj("Controls", [{"type": "Canvas", "drawOrder": CONTROLS_ORDER}], [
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
    c["children"] = [{"name": "Tower", "children": [{"name": "Jib", "components": [pace("eulerY", SLEW_PACE, -20, 100)],
                                                     "children": [{"name": "Rail", "children": [
                                                         {"name": "Trolley", "components": [
                                                             pace("positionZ", TROLLEY_PACE, 0.4, 5)]}]}]}]}]
    c["components"] = [{
        "type": "CranController",
        "rotatPart": jib, "minRotatePart": -20, "maxRotatePart": 100,
        "scrollPart": jib + "/Rail/Trolley", "rope": rope, "hook": L + "/Hook", "hookPosition": rope + "/HookPos",
        "minRopExtension": 0.5, "maxRopExtension": 6,
    }]
    return c


def build():
    """Three kits, each lifted (one objective) and built on the site (another), in three minutes
    and twenty seconds."""
    kits = [kit(n + 1, polar(yaw, radius, KIT_HEIGHT), yaw) for n, (yaw, radius) in enumerate(KITS)]
    sites = [site(n + 1, polar(yaw, radius, 0.22), yaw) for n, (yaw, radius) in enumerate(SITES)]
    objectives = kit_objectives("Bring kit %d in to its yellow square", "Aviary %d stands! Now lift kit %d", "The aviaries stand!")
    hook = crane_hook(L, polar(0, 9, 8))
    slab = obj("Slab", [{"type": "MeshRenderer", "shape": "cylinder", "size": [21, 0.2, 21], "castShadows": False,
                         "materials": [mat([0.62, 0.62, 0.6, 1])]}], position=[MAST_AT[0], 0.1, MAST_AT[2]])
    camera = crane_camera(L, [12, 8, -8], [0, 0.5, 0], [MAST_AT[0] + 12, 14, MAST_AT[2] + 4])
    # From beyond the aviaries, the three of them across the view and the crane behind.
    closing, show_closing = closing_shot(L, [MAST_AT[0] + 10, 8, MAST_AT[2] + 11], [38, -140, 0])
    objectives[-1]["onObjectiveComplete"] = show_closing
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
        closing,
        controls(),
        motor_hum(["StateRotatPart", "StateScroll", "Rope"]),
    ], active=False)
